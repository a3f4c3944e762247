/*
 * Triggers the Seleccionar action of a real Form1 and checks the skin in force, the dialogs shown
 * and the bytes of PELICULAS.INI. A scripted desktop stands in for the user: answers are queued
 * first, the action is triggered, and what was shown is read back afterwards. Folder and desktop
 * are rebuilt before every test row, so a remembered skin cannot leak into the next. The refusal
 * tests share one helper, then check for themselves that the settings file is unchanged.
 */
#include "tests/support/HostileChoices.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/skins/SkinCommands.h"
#include "vorna/catalogue/skins/file/SkinFile.h"
#include "vorna/catalogue/window/Form1.h"

#include <QtTest>

using namespace vorna;
using vorna::test::ProgramFolderFixture;
using vorna::test::ScriptedDesktop;

class TestSkinCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void chosenSkinIsAppliedAndRemembered_data();
    void chosenSkinIsAppliedAndRemembered();
    void cancelLeavesTheSettingsFileAlone_data();
    void cancelLeavesTheSettingsFileAlone();
    void refusedSkinKeepsThePreviousChoice();
    void hostileChoiceIsRefusedAtOnce_data();
    void hostileChoiceIsRefusedAtOnce();
    void pathTheSettingsFileCannotHoldIsRefused();
    void skinChosenWhileRunningKeepsTheFonts();

private:
    std::unique_ptr<Form1> start();
    // Chooses a skin the command refuses: the failure's box, and the skin in force unchanged.
    void chooseRefusedSkin(Form1 &form, const QString &chosen, const QString &message);
    // Raw bytes, so comparisons also cover quotes, encoding and line ending.
    QByteArray settings() const { return vorna::test::readAll(m_folder->file("PELICULAS.INI")); }

    std::unique_ptr<ProgramFolderFixture> m_folder;
    // Declared after the folder and therefore destroyed before it. Forms work on this object, so
    // it has to outlive them.
    std::unique_ptr<ScriptedDesktop> m_desktop;
};

// Qt Test calls this before each test function and again for each data row.
void TestSkinCommand::init()
{
    m_folder = std::make_unique<ProgramFolderFixture>();
    m_desktop = std::make_unique<ScriptedDesktop>(m_folder->path());
    // The copy keeps the skin name stored inside the file, so choosing it yields "Noche" despite
    // the new file name.
    QFile::copy(m_folder->file("Skins/noche.skn"), m_folder->file("Skins/con, coma.skn"));
}

// Calls Form_Paint directly, so no window has to be shown. Returns null if startup did not finish,
// and callers check that, since QVERIFY cannot be used in a function that returns a value.
std::unique_ptr<Form1> TestSkinCommand::start()
{
    auto form = std::make_unique<Form1>(*m_desktop);
    form->Form_Paint();
    // The move is required: a conditional expression does not move a local by itself, and a
    // unique_ptr cannot be copied.
    return form->startupDone() ? std::move(form) : nullptr;
}

// Both columns are relative to the program folder: what the dialog returns, and the path that must
// be remembered. They differ where the extension has to be added.
void TestSkinCommand::chosenSkinIsAppliedAndRemembered_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("a skin file") << "Skins/ambar.skn"
                                 << "Skins/ambar.skn";
    QTest::newRow("a name without extension") << "Skins/ambar"
                                              << "Skins/ambar.skn";
    QTest::newRow("a path with a comma") << "Skins/con, coma.skn"
                                         << "Skins/con, coma.skn";
}

void TestSkinCommand::chosenSkinIsAppliedAndRemembered()
{
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    auto form = start();
    QVERIFY(form);
    // The starting skin differs from both skins chosen below, so a command that did nothing would
    // fail.
    QCOMPARE(form->skins().Skin1.skin().name, QStringLiteral("Chizh"));

    // Queued before the trigger, because the dialog is asked for and answered inside that call.
    m_desktop->answerFile(m_folder->file(answer));
    form->ui().Seleccionar->trigger();
    QVERIFY(m_desktop->problems().isEmpty());
    QCOMPARE(m_desktop->shown.size(), 1);
    const FileDialog &dialog = m_desktop->shown[0].file;
    QVERIFY(dialog.mode == FileDialog::Mode::Open);
    QCOMPARE(dialog.title, QStringLiteral("Seleccionar Skin..."));
    QCOMPARE(dialog.initDir, m_folder->file("Skins") + QDir::separator());
    QCOMPARE(dialog.defaultExt, QStringLiteral("skn"));
    QCOMPARE(dialog.filter, QStringLiteral("Skin|*.skn|Todos los Archivos (*.*)|*.*"));

    const QString expectedName = stored.contains("ambar") ? "Ambar" : "Noche";
    QCOMPARE(form->skins().Skin1.skin().name, expectedName);
    // The whole file is one line: the full path in the local 8-bit encoding, in double quotes,
    // ended by CR LF.
    QCOMPARE(settings(), '"' + m_folder->file(stored).toLocal8Bit() + "\"\r\n");

    // The next start shows the same skin.
    form.reset();
    auto again = start();
    QVERIFY(again);
    QCOMPARE(again->skins().Skin1.skin().name, expectedName);
}

void TestSkinCommand::cancelLeavesTheSettingsFileAlone_data()
{
    // CancelError is a setting on the context's dialog that can still be on from another command;
    // cancelling must be silent either way.
    QTest::addColumn<bool>("cancelError");
    QTest::newRow("right after the first start") << false;
    QTest::newRow("after a command that raises on cancel") << true;
}

void TestSkinCommand::cancelLeavesTheSettingsFileAlone()
{
    QFETCH(bool, cancelError);
    auto form = start();
    QVERIFY(form);
    // Taken after startup, so anything startup writes is part of the baseline.
    const QByteArray before = settings();
    form->context().CommonDialog1.CancelError = cancelError;
    m_desktop->answerFile(std::nullopt);
    form->ui().Seleccionar->trigger();
    QCOMPARE(settings(), before);
    QCOMPARE(form->skins().Skin1.skin().name, QStringLiteral("Chizh"));
    QCOMPARE(m_desktop->shown.size(), 1); // the dialog, and no message
}

void TestSkinCommand::refusedSkinKeepsThePreviousChoice()
{
    auto form = start();
    QVERIFY(form);
    const QByteArray before = settings();
    chooseRefusedSkin(
        *form, m_folder->catalogue(), RuntimeError::of(err::InvalidFileFormat, m_folder->catalogue()).description());
    // A failed check inside the helper returns only from the helper, so the caller has to stop
    // itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(settings(), before);
}

void TestSkinCommand::hostileChoiceIsRefusedAtOnce_data()
{
    vorna::test::addHostileChoiceRows();
}

void TestSkinCommand::hostileChoiceIsRefusedAtOnce()
{
    QFETCH(QString, kind);
    auto form = start();
    QVERIFY(form);
    const QByteArray before = settings();
    const QString chosen = m_folder->file("Skins/hostil.skn");
    QVERIFY(vorna::test::makeHostileChoice(kind, chosen, MaxSkinFileSize));
    // Neither waits on a writer or reads without end: the skin in force stays, and is remembered.
    chooseRefusedSkin(*form, chosen, QStringLiteral("Formato de archivo no válido: '%1'.").arg(chosen));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(settings(), before);
}

// Needs a freshly started form: it expects the starting skin and exactly two things shown, the
// file dialog and then the box.
void TestSkinCommand::chooseRefusedSkin(Form1 &form, const QString &chosen, const QString &message)
{
    m_desktop->answerFile(chosen);
    m_desktop->answerMessage(QMessageBox::Ok);
    form.ui().Seleccionar->trigger();

    QCOMPARE(form.skins().Skin1.skin().name, QStringLiteral("Chizh"));
    // Also guards the index below, since a mismatch returns before shown[1] is read.
    QCOMPARE(m_desktop->shown.size(), 2);
    const MessageBox box = m_desktop->shown[1].box;
    QCOMPARE(box.text, message);
    QCOMPARE(box.title, CommandContext::applicationTitle());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestSkinCommand::pathTheSettingsFileCannotHoldIsRefused()
{
    auto form = start();
    QVERIFY(form);
    const QByteArray before = settings();
    QVERIFY(QDir(m_folder->path()).mkdir("Skins \"raras\""));
    const QString chosen = m_folder->file("Skins \"raras\"/verde.skn");
    // A copy of a skin that loads elsewhere in these tests, so the path is the only reason left to
    // refuse it.
    QVERIFY(QFile::copy(m_folder->file("Skins/ambar.skn"), chosen));
    chooseRefusedSkin(*form, chosen,
        QStringLiteral("No se puede recordar el skin \"%1\": su ruta tiene comillas dobles o caracteres "
                       "que PELICULAS.INI no puede guardar. Elija un skin de otra carpeta.")
            .arg(chosen));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(settings(), before);
    // The next start still finds its skin.
    form.reset();
    QVERIFY(start());
}

void TestSkinCommand::skinChosenWhileRunningKeepsTheFonts()
{
    auto form = start();
    QVERIFY(form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    Ui::Form1 &ui = form->ui();
    const QList<QWidget *> controls { ui.Frame1, ui.Check1, ui.Check2, ui.SkinLabel1_0, ui.SkinLabel1_1, ui.Text1,
        ui.Text2, ui.Frame2, ui.DBGrid1 };
    // Records both the font requested and whether the font actually resolved is bold, so a change
    // in either shows up beside the control's name.
    auto fonts = [&controls] {
        QStringList described;
        for (QWidget *control : controls)
            described << control->objectName() + ": " + control->font().toString() + " "
                    + QString::number(QFontInfo(control->font()).bold());
        return described;
    };
    const QStringList atStart = fonts();
    // Without bold fonts at the start, losing the bold could go unnoticed.
    QVERIFY(ui.Check1->font().bold() && ui.SkinLabel1_0->font().bold());
    m_desktop->answerFile(m_folder->file("Skins/ambar.skn"));
    ui.Seleccionar->trigger();
    QCOMPARE(form->skins().Skin1.skin().name, QStringLiteral("Ambar"));
    // Lets pending events from the skin change run before the fonts are read again.
    QCoreApplication::processEvents();
    QCOMPARE(fonts(), atStart);
}

// Form1 is a widget, so this program needs a full QApplication.
QTEST_MAIN(TestSkinCommand)
#include "TestSkinCommand.moc"
