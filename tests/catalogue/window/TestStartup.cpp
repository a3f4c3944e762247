/*
 * Checks what the form does on its first paint: it reads or writes the settings file, loads the
 * skin named there, opens the catalogue and shows the first film, or else reports an error number
 * and ends the program. init() prepares a folder with two films and a scripted desktop but no
 * form, because settings, skin and catalogue must be in their test state before the start-up runs.
 * The tests then build a form, usually call Form_Paint() directly, and examine the form, the files
 * and what the desktop recorded.
 */
#include "common/core/ProgramFolder.h"
#include "common/core/VersionText.h"
#include "tests/support/GuardedFifo.h"
#include "tests/support/HostileChoices.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/engine/SettingsFile.h"
#include "vorna/catalogue/skins/SkinCommands.h"
#include "vorna/catalogue/skins/file/SkinFile.h"
#include "vorna/catalogue/window/Form1.h"

#include <QtTest>

#include <optional>

#include <sqlite3.h>

using namespace vorna;
using vorna::test::ProgramFolderFixture;
using vorna::test::ScriptedDesktop;

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void title();
    void firstStartWritesTheSettingsFile();
    void settingsFile_data();
    void settingsFile();
    void failures_data();
    void failures();
    void hostileSkinEndsTheStart_data();
    void hostileSkinEndsTheStart();
    void runsOnceOnTheFirstPaint();
    void makeUp();
    void salirEnds();

private:
    // Uses the platform's separator because the settings file is compared byte for byte with this
    // path.
    QString defaultSkin() const { return m_folder->file("Skins") + QDir::separator() + "chizh.skn"; }
    // The start-up showed the error's number alone and ended the program.
    void checkEndedWith(const Form1 &form, int error) const;

    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<ScriptedDesktop> m_desktop;
};

void TestStartup::init()
{
    m_folder = std::make_unique<ProgramFolderFixture>();
    m_desktop = std::make_unique<ScriptedDesktop>(m_folder->path());
    // "Uno" goes in first but would sort after "Dos", so the tests can tell the order of entry
    // from title order: at the start "Uno" is current.
    m_folder->addFilm({ { "titulo", "Uno" } });
    m_folder->addFilm({ { "titulo", "Dos" } });
}

void TestStartup::title()
{
    QCOMPARE(versionText(1, 0, 5), QStringLiteral("1.0.5"));
    QCOMPARE(versionText(10, 0, 12), QStringLiteral("10.0.12"));
    // The constructor alone sets the title; the start-up waits for the first paint.
    Form1 form(*m_desktop);
    QCOMPARE(form.windowTitle(), QStringLiteral("Vorna v.") + versionText());
    QVERIFY(!form.startupDone());
}

void TestStartup::firstStartWritesTheSettingsFile()
{
    // Asked before and after the start, so that indexes already in the catalogue could not pass
    // for ones the start-up made.
    const QString keyIndex = "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'Peliculas'";
    QCOMPARE(m_folder->column(keyIndex), QVariantList());
    Form1 form(*m_desktop);
    form.Form_Paint();
    // The catalogue gains the indexes of its keys and titles; its exchange template stays as
    // shipped.
    QCOMPARE(m_folder->column(keyIndex), (QVariantList { "Peliculas_Clave", "Peliculas_Titulo" }));
    QCOMPARE(vorna::test::readAll(m_folder->file("Peliculas Temporal.mdb")),
        vorna::test::readAll(ProgramFolderFixture::builtProgramFolder() + "/Peliculas Temporal.mdb"));
    QVERIFY(form.startupDone());
    // The path is written in quotes, in the local 8-bit encoding, with CR LF at the end, one of
    // the forms that settingsFile() feeds back in.
    QCOMPARE(vorna::test::readAll(m_folder->file("PELICULAS.INI")), '"' + defaultSkin().toLocal8Bit() + "\"\r\n");
    QCOMPARE(form.skins().Skin1.skin().name, QStringLiteral("Chizh"));
    QCOMPARE(form.context().panel(1)->text(), QStringLiteral("Total Registros = 2"));
    QCOMPARE(form.Data1.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("Uno"));
    QVERIFY(form.Data2.Recordset());
    QVERIFY(m_desktop->shown.isEmpty());
}

void TestStartup::settingsFile_data()
{
    // An "@" stands for the program folder and its separator. settingsFile() fills it in, since
    // the rows are made before init() creates the folder they run in.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("skinName"); // empty: no skin loaded

    QTest::newRow("empty path loads nothing") << QByteArray("\"\"\r\n") << QString();
    QTest::newRow("unquoted path, blanks trimmed") << QByteArray("  @Skins/ambar.skn  \r\n") << "Ambar";
    QTest::newRow("anything after the first field is ignored")
        << QByteArray("\"@Skins/noche.skn\",\"otra\"\r\nmore\r\n") << "Noche";
    // The quotes keep the comma from ending the field. The test makes this file as a copy of
    // ambar.skn, so the skin's own name is still "Ambar".
    QTest::newRow("a comma in a quoted path") << QByteArray("\"@Skins/con, coma.skn\"\r\n") << "Ambar";
    // A folder moved, or restored in another account: the skin of the same name in its own Skins.
    QTest::newRow("a skin path that no longer exists")
        << QByteArray("\"/ya/no/existe/Skins/noche.skn\"\r\n") << "Noche";
    // 4 << 20 is 4,194,304 bytes of tail. Only the first field has to end within the part read, so
    // a long rest is no error.
    QTest::newRow("a long tail after the first field")
        << "\"@Skins/noche.skn\"\r\n" + QByteArray(qsizetype(4) << 20, 'x') << "Noche";
}

void TestStartup::settingsFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, skinName);
    QFile::copy(m_folder->file("Skins/ambar.skn"), m_folder->file("Skins/con, coma.skn"));
    content.replace('@', (m_folder->path() + QDir::separator()).toLocal8Bit());
    vorna::test::writeAll(m_folder->file("PELICULAS.INI"), content);

    Form1 form(*m_desktop);
    form.Form_Paint();
    QVERIFY2(m_desktop->shown.isEmpty(), qPrintable(m_desktop->messages().value(0).text));
    QVERIFY(form.startupDone());
    // skin() is asked only when one is loaded; otherwise the empty name stands for no skin.
    QCOMPARE(form.skins().Skin1.hasSkin() ? form.skins().Skin1.skin().name : QString(), skinName);
    QCOMPARE(vorna::test::readAll(m_folder->file("PELICULAS.INI")), content); // read, never rewritten
}

void TestStartup::failures_data()
{
    QTest::addColumn<QByteArray>("settings"); // written when not empty; "-" writes zero bytes
    QTest::addColumn<QString>("catalogue"); // "missing", "locked" by another program, or as shipped
    QTest::addColumn<int>("error");

    QTest::newRow("settings file of zero bytes") << QByteArray("-") << "" << err::InputPastEnd;
    // The first field must end within the 64 KB read; a pipe is never waited on.
    QTest::newRow("first field past the part read")
        << QByteArray(settings_file::FirstFieldBytes + 1, 'x') << "" << err::InputPastEnd;
    // With the opening quote in front, the closing one is byte FirstFieldBytes + 2, so the part
    // read holds no end of the field.
    QTest::newRow("quoted first field past the part read")
        << "\"" + QByteArray(settings_file::FirstFieldBytes, 'x') + "\"\r\n"
        << "" << err::InputPastEnd;
    QTest::newRow("settings file that is a pipe") << QByteArray("fifo") << "" << err::PermissionDenied;
    // This row and the next write no settings file, as on a first start, so the error can only
    // come from the catalogue.
    QTest::newRow("no catalogue") << QByteArray() << "missing" << err::DatabaseNotFound;
    QTest::newRow("catalogue locked") << QByteArray() << "locked" << err::RecordLocked;
    QTest::newRow("skin file missing") << QByteArray("\"@nonesuch.skn\"\r\n") << "" << err::FileNotFound;
    // Unlike noche.skn in settingsFile_data(), this name is not in the folder's own Skins either,
    // so looking there does not help.
    QTest::newRow("skin missing here and in Skins")
        << QByteArray("\"/ya/no/existe/Skins/nonesuch.skn\"\r\n") << "" << err::FileNotFound;
    // The catalogue exists but is no skin, so the error concerns its format and not a missing
    // file.
    QTest::newRow("skin refused") << QByteArray("\"@peliculas.mdb\"\r\n") << "" << err::InvalidFileFormat;
}

void TestStartup::failures()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, catalogue);
    QFETCH(int, error);
    // Filled only for the pipe row. It is declared before the form, so the pipe outlives it.
    std::optional<vorna::test::GuardedFifo> fifo;
    if (settings == "-")
        vorna::test::writeAll(m_folder->file("PELICULAS.INI"), {});
    else if (settings == "fifo")
        fifo.emplace(m_folder->file("PELICULAS.INI"));
    else if (!settings.isEmpty())
        vorna::test::writeAll(m_folder->file("PELICULAS.INI"),
            settings.replace('@', (m_folder->path() + QDir::separator()).toLocal8Bit()));
    if (catalogue == QLatin1String("missing"))
        QFile::remove(m_folder->catalogue());
    sqlite3 *other = nullptr;
    // Runs on every way out, also when a failed QCOMPARE returns early. Without a lock the pointer
    // stays null, which sqlite3_close() accepts. Being declared before the form, the guard holds
    // the lock until the form is gone.
    auto closeOther = qScopeGuard([&other] { sqlite3_close(other); });
    if (catalogue == QLatin1String("locked")) {
        QCOMPARE(sqlite3_open(m_folder->catalogue().toUtf8().constData(), &other), SQLITE_OK);
        // BEGIN EXCLUSIVE takes the lock at once, not at the first write, so the form's own
        // connection meets it during the start-up.
        QCOMPARE(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
            SQLITE_OK);
    }

    m_desktop->answerMessage(QMessageBox::Ok);
    Form1 form(*m_desktop);
    form.Form_Paint();
    checkEndedWith(form, error);
    // The right error is not enough for the pipe: no reader may have been held up on it.
    QVERIFY(!fifo || !fifo->blockedAReader());
}

void TestStartup::hostileSkinEndsTheStart_data()
{
    vorna::test::addHostileChoiceRows();
}

void TestStartup::hostileSkinEndsTheStart()
{
    QFETCH(QString, kind);
    const QString skin = m_folder->file("Skins/hostil.skn");
    QVERIFY(vorna::test::makeHostileChoice(kind, skin, MaxSkinFileSize));
    const QByteArray settings = '"' + skin.toLocal8Bit() + "\"\r\n";
    vorna::test::writeAll(m_folder->file("PELICULAS.INI"), settings);

    m_desktop->answerMessage(QMessageBox::Ok);
    Form1 form(*m_desktop);
    form.Form_Paint();
    // Every kind of file must end in this same error, whatever made it unfit as a skin.
    checkEndedWith(form, err::InvalidFileFormat);
    // The refused path stays in the settings file; the start-up does not put the default skin in
    // its place.
    QCOMPARE(vorna::test::readAll(m_folder->file("PELICULAS.INI")), settings);
}

// Expects exactly two entries on the desktop, in this order: the message box, then the end of the
// program. A failed check returns only from this helper, so the caller still runs the lines after
// its call.
void TestStartup::checkEndedWith(const Form1 &form, int error) const
{
    QVERIFY(!form.startupDone());
    QCOMPARE(m_desktop->shown.size(), 2);
    const MessageBox box = m_desktop->shown[0].box;
    QCOMPARE(box.text, QString::number(error));
    QCOMPARE(box.title, CommandContext::applicationTitle());
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(m_desktop->shown[1].kind == vorna::test::Shown::Kind::End);
    QVERIFY(m_desktop->ended());
    QVERIFY(m_desktop->problems().isEmpty());
}

void TestStartup::runsOnceOnTheFirstPaint()
{
    Form1 form(*m_desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The paint arrives through the event loop, so events are processed until the start-up is
    // done, without calling Form_Paint() here.
    QTRY_VERIFY(form.startupDone());
    const Recordset *first = form.Data1.Recordset();
    // Later paints and calls do not run the sequence again.
    form.hide();
    form.show();
    // repaint() paints at once, and processEvents() delivers what hide() and show() left waiting,
    // so later paints have taken place before the recordsets are compared.
    form.repaint();
    QCoreApplication::processEvents();
    form.Form_Paint();
    // The same object, not just equal films: a recordset made anew would show that the sequence
    // had run twice.
    QCOMPARE(form.Data1.Recordset(), first);
    QVERIFY(m_desktop->shown.isEmpty());
}

void TestStartup::makeUp()
{
    Form1 form(*m_desktop);
    form.Form_Paint();
    Ui::Form1 &ui = form.ui();
    QCOMPARE(ui.DBGrid1->geometry(), QRect(6, 3, 401, 257));
    QCOMPARE(ui.Frame1->title(), QStringLiteral("Datos"));
    QCOMPARE(ui.Frame2->title(), QStringLiteral("Caratula"));
    QCOMPARE(ui.Check2->text(), QStringLiteral("Caratula ?"));
    QCOMPARE(ui.SkinLabel1_0->text(), QStringLiteral("Prestada a..."));
    QCOMPARE(ui.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Titulo"));
    QCOMPARE(ui.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Clave"));
    QCOMPARE(ui.DBGrid1->model()->rowCount(), 3); // two films and the new-row line
    QCOMPARE(ui.DBGrid1->model()->index(1, 0).data().toString(), QStringLiteral("Dos"));
    QVERIFY(!ui.Colorizar->isEnabled());
    QCOMPARE(ui.Actualiza_Internet->text(), QStringLiteral("Actualizar Aplicación desde Internet"));
    QCOMPARE(ui.Genera_Todos_INT->text(), QStringLiteral("Convertir la Base de Datos en Ficheros de Intercambio"));
    // actions() counts separators too, so the one at index 2 is among the four.
    QCOMPARE(ui.Intercambio->actions().size(), 4);
    QVERIFY(ui.Intercambio->actions().at(2)->isSeparator());
    QCOMPARE(form.context().panel(2)->text(), QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    QCOMPARE(form.context().panel(3)->text(), QString());
    // The current row's details are shown in the bound controls.
    QCOMPARE(ui.Check1->isChecked(), false);
    // "Uno" was added with a title alone, and the missing loan must show as empty text.
    QCOMPARE(ui.Text1->text(), QString());
    // Below the menu bar the client area is 792 x 532 pixels, the status bar its bottom 26.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Both geometries are in window coordinates, where the menu bar pushes the central widget
    // down. Subtracting its top left corner gives client coordinates: the status bar starts at
    // 506, and 506 + 26 = 532, the client height.
    const QPoint client = ui.centralwidget->geometry().topLeft();
    QCOMPARE(ui.StatusBar1->geometry().translated(-client), QRect(0, 506, 792, 26));
    QCOMPARE(form.height() - client.y(), 532);
}

void TestStartup::salirEnds()
{
    Form1 form(*m_desktop);
    form.Form_Paint();
    form.ui().Salir->trigger();
    QVERIFY(m_desktop->ended());
    // The single entry is the end of the program itself, so no box came before it.
    QCOMPARE(m_desktop->shown.size(), 1); // no confirmation
}

QTEST_MAIN(TestStartup)
#include "TestStartup.moc"
