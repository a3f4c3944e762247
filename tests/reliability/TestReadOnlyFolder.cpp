/*
 * Runs the catalogue's form on a program folder locked against writing and checks both the
 * messages it shows and the data left behind. Before each test a fresh fixture folder gets two
 * films and a scripted desktop, whose answers are queued before the command that will ask for
 * them. The test then holds a ReadOnlyFolder, which locks the folder for the rest of the function,
 * and skips itself if the lock has no effect. Whatever a test needs in the folder has to be
 * written before that lock.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ExchangeRows.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/SqliteFile.h"
#include "vorna/catalogue/skins/SkinCommands.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/catalogue/window/GridEvents.h"
#include "vorna/covers/CoverCommands.h"

#include "ui_Form1.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/engine/SettingsFile.h"
#include "vorna/catalogue/skins/SkinEngine.h"
#include "vorna/covers/core/CoverTempFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTableView>
#include <QtTest>

#include <unistd.h>

using namespace vorna;
using namespace vorna::test;

// Every write command of the catalogue in a program folder that cannot be written: each fails
// the way it is meant to and nothing is lost.
class TestReadOnlyFolder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these two by name and runs them around each test function, even one that
    // skips.
    void init();
    void cleanup();
    void startUpWithoutSettingsFileEnds();
    void everyWriteCommandFailsAndLosesNothing();
};

namespace {

// Makes a folder and its files unwritable for as long as it lives. Root is not held back by
// permissions, so as root the folder and its files are marked immutable instead.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder)
        : m_folder(folder)
    {
        // Taken once, so files are locked and unlocked as the same set. Subfolders are not
        // entered: the skin files under Skins keep their permissions.
        m_entries = QDir(folder).entryList(QDir::Files);
        for (QString &entry : m_entries)
            entry = QDir(folder).filePath(entry);
        m_entries << folder;
        set(true);
    }
    // The lock is a local of the test function, so it ends on an early return too, and before
    // cleanup() deletes the folder.
    ~ReadOnlyFolder() { set(false); }

    // True when a new file cannot be made in the folder.
    bool holds() const
    {
        // Tries a real write, because neither permissions nor chattr take effect on every file
        // system. The probe is removed again, so a folder that stays writable is left as it was.
        QFile probe(QDir(m_folder).filePath(QStringLiteral("probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    void set(bool readOnly) const
    {
        if (::geteuid() == 0) {
            QProcess::execute(QStringLiteral("chattr"), QStringList { readOnly ? "+i" : "-i" } + m_entries);
            return;
        }
        for (const QString &entry : m_entries) {
            // Matches only the last entry, which the constructor appended exactly as it was given.
            const bool folder = entry == m_folder;
            // The folder keeps its execute bit, without which the files in it could not even be
            // opened for reading. Locked, the folder is r-x and a file r--; unlocked, they are rwx
            // and rw-, for the owner alone.
            QFile::Permissions permissions = QFile::ReadOwner | (folder ? QFile::ExeOwner : QFile::Permissions());
            if (!readOnly)
                permissions |= QFile::WriteOwner;
            QFile::setPermissions(entry, permissions);
        }
    }

    QString m_folder;
    QStringList m_entries;
};

} // namespace

namespace {
std::unique_ptr<PrivateCacheFolder> cache;
std::unique_ptr<ProgramFolderFixture> folder;
std::unique_ptr<ScriptedDesktop> desktop;
QByteArray frontCover;
} // namespace

void TestReadOnlyFolder::init()
{
    cache = std::make_unique<PrivateCacheFolder>();
    folder = std::make_unique<ProgramFolderFixture>();
    // Needs the path of the folder made just above; cleanup() takes the three down in the reverse
    // order.
    desktop = std::make_unique<ScriptedDesktop>(folder->path());
    frontCover = quartersPicture({ 60, 40 }, "PNG");
    folder->addFilm({ { "titulo", "Casablanca" }, { "Observaciones", "Bogart" }, { "Front", frontCover } });
    folder->addFilm({ { "titulo", "Alien" } });
}

void TestReadOnlyFolder::cleanup()
{
    QVERIFY2(desktop->problems().isEmpty(), qPrintable(desktop->problems().join('\n')));
    // An answer left over means that a command did not ask or report when the test expected it to.
    QCOMPARE(desktop->pendingAnswers(), 0);
    desktop.reset();
    folder.reset();
    cache.reset();
}

void TestReadOnlyFolder::startUpWithoutSettingsFileEnds()
{
    ReadOnlyFolder readOnly(folder->path());
    if (!readOnly.holds())
        QSKIP("this system lets the folder be written");
    Form1 form(*desktop);
    // Queued only after the possible skip, since cleanup() accepts no unused answer.
    desktop->answerMessage(QMessageBox::Ok);
    form.Form_Paint();
    QCOMPARE(desktop->messages().size(), 1);
    const MessageBox box = desktop->messages()[0];
    // A failure during start-up shows the bare error number and no icon, unlike the described,
    // critical messages of the commands in the next test.
    QCOMPARE(box.text, QString::number(err::PermissionDenied));
    QCOMPARE(box.title, CommandContext::applicationTitle());
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(desktop->ended());
    QVERIFY(!form.startupDone());
    QVERIFY(!QFileInfo::exists(folder->file("PELICULAS.INI")));
}

void TestReadOnlyFolder::everyWriteCommandFailsAndLosesNothing()
{
    const QString settings = folder->file("PELICULAS.INI");
    // With the settings file already there, start-up completes in the locked folder, and the
    // commands can be tried.
    settings_file::write(settings, folder->file("Skins/chizh.skn"));
    writeAll(folder->file("Peliculas.TXT"), "Listado anterior\r\n");
    QTemporaryDir outside;
    const QString newCover = outside.filePath("nueva.png");
    writeAll(newCover, quartersPicture({ 30, 30 }, "PNG"));
    const QString received = outside.filePath("recibida.int");
    QFile::copy(folder->file("Peliculas Temporal.mdb"), received);
    execOn(received, "INSERT INTO Peliculas (titulo) VALUES ('Recibida')");

    // One line of name and hash for each entry, so a file that is added, lost or altered makes the
    // lists differ.
    const auto contents = [] {
        QStringList files;
        for (const QString &name : fileNames(folder->path()))
            if (name != QLatin1String("Skins"))
                files << name + ' ' + fingerprint(folder->file(name)).toHex();
        return files;
    };
    const QList<QVariantList> rows = exchangeRows(folder->catalogue());
    const QStringList files = contents();

    ReadOnlyFolder readOnly(folder->path());
    if (!readOnly.holds())
        QSKIP("this system lets the folder be written");
    Form1 form(*desktop);
    form.Form_Paint();
    QVERIFY(form.startupDone());
    // Expects exactly one message and then clears the desktop, so that each command is judged by
    // its own message alone.
    auto failedWith = [&](const QString &text) {
        QCOMPARE(desktop->messages().size(), 1);
        const MessageBox box = desktop->messages()[0];
        QCOMPARE(box.text, text);
        QCOMPARE(box.title, CommandContext::applicationTitle());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        desktop->clear();
    };
    const QString readOnlyCatalogue
        = QStringLiteral("No se puede actualizar. La base de datos o el objeto es de sólo lectura.");

    // The skin is in force for this run; the remembered choice stays.
    const QString noche = folder->file("Skins/noche.skn");
    desktop->answerFile(noche);
    desktop->answerMessage(QMessageBox::Ok);
    form.ui().Seleccionar->trigger();
    failedWith(RuntimeError::of(err::PermissionDenied, settings).description());
    QCOMPARE(form.skins().Skin1.skin().name, SkinFile::read(noche).name);

    // Storing a cover fails silently.
    form.covers().GUARDA(newCover, 2);
    QVERIFY(desktop->shown.isEmpty());

    // The grid reports the refused edit and keeps what was typed.
    QAbstractItemModel &model = *form.ui().DBGrid1->model();
    // The title goes in through the grid's model and the notes through the text box; the one
    // commitRow() below has to refuse both.
    model.setData(model.index(0, 0), "Casablanca (1942)");
    form.ui().Text2->setPlainText("Bogart y Bergman");
    desktop->answerMessage(QMessageBox::Ok);
    QVERIFY(!form.context().grid().commitRow());
    failedWith(readOnlyCatalogue);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Casablanca (1942)"));
    QCOMPARE(form.ui().Text2->toPlainText(), QStringLiteral("Bogart y Bergman"));
    // Drops the refused edit, which would otherwise still be pending in the row during the
    // commands that follow.
    form.context().grid().undoRow();

    // No exchange file, not even a partial one.
    desktop->answerMessage(QMessageBox::Ok);
    form.ui().Crea_Intercambio->trigger();
    failedWith(RuntimeError::of(err::PathFileAccess, folder->path()).description());
    // Two answers for two boxes: Yes to the confirmation, Ok to the failure. The first box is then
    // taken off the list, as failedWith() accepts only one.
    desktop->answerMessage(QMessageBox::Yes);
    desktop->answerMessage(QMessageBox::Ok);
    form.ui().Genera_Todos_INT->trigger();
    desktop->shown.removeFirst(); // the confirmation
    failedWith(RuntimeError::of(err::PathFileAccess, folder->path()).description());

    // The old listing stays whole.
    desktop->answerMessage(QMessageBox::Ok);
    form.ui().FicheroI->trigger();
    // Here the error names the file, which already exists; for the exchange files it named the
    // folder.
    failedWith(RuntimeError::of(err::PermissionDenied, folder->file("Peliculas.TXT")).description());

    // Loading a received film fails silently.
    desktop->answerFile(received);
    // The received file lies outside the locked folder and can be read, so it is the catalogue
    // that refuses the film. The comparison of rows at the end shows that it did not get in.
    form.ui().Carga_Intercambio->trigger();
    QVERIFY(desktop->messages().isEmpty());

    // Covers are still shown: their temp file lives in a private folder of the user.
    form.gridEvents().DBGrid1_HeadClick(1);
    // Makes sure the current record is the film that has a cover before the cover is read.
    QCOMPARE(form.Data1.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("Casablanca"));
    form.covers().LEE(1, 0);
    QCOMPARE(readAll(covers::coverTempPath()), frontCover);
    QVERIFY(!form.ui().Picture1->pixmap().isNull());

    // Compared while the lock still holds and the form is open, against what was recorded before
    // either existed.
    QCOMPARE(exchangeRows(folder->catalogue()), rows);
    QCOMPARE(contents(), files);
}

// The form is made of widgets, so this test needs a full application object, not the GUI-less one.
QTEST_MAIN(TestReadOnlyFolder)
#include "TestReadOnlyFolder.moc"
