/*
 * Runs the program's commands in this process on a temporary program folder, makes the disk fail
 * under them, and compares message boxes, catalogue rows and file fingerprints with those taken
 * before. The failures come either from the fault functions, which make calls fail on files picked
 * by a piece of their path, or from a small tmpfs that is really filled up. Session holds the
 * folder, the scripted desktop and the form, and runs a command by its name; runAcrossFailure runs
 * one well, then failing, then well again. The answers to boxes are queued before a command is
 * triggered, and a fault is lifted before the files are compared.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ExchangeRows.h"
#include "tests/support/FaultShim.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/HttpServer.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/WatchedDesktop.h"
#include "vorna/catalogue/engine/CatalogueBackup.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/covers/CoverCommands.h"

#include "Actualizacion/InstallerDownload.h"
#include "common/core/VersionText.h"
#include "common/update/Inet.h"
#include "common/update/UpdateLocation.h"
#include "ui_Form1.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/listings/ReportPreview.h"
#include "vorna/update/UpdateCheck.h"

#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

#include <cerrno>

#include <sys/mount.h>
#include <unistd.h>

using namespace vorna;
using namespace vorna::test;

// Every write command against a disk that fails under it: a full small file system, and writes,
// syncs and renames made to fail. Each command ends with a message naming the failure, the
// catalogue keeps every earlier change, no earlier file is replaced or left half written, and the
// same command works once the disk is well again.
class TestStorageFailures : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void injectedFailure_data();
    void injectedFailure();
    void fullFileSystem_data();
    void fullFileSystem();
    void unreadableCatalogue();
    void unreadableReceivedFile_data();
    void unreadableReceivedFile();
    void renamesAreSynced_data();
    void renamesAreSynced();
    void importFillingTheDisk();
    void csvExportOnFullDisk();
    void restoreOnFailingDisk_data();
    void restoreOnFailingDisk();
};

namespace {

// Failing stands for calls that report EIO, Full for a disk with no space left. The program words
// the two differently, and expectedText picks the wording by this value.
enum class Disk { Failing, Full };

// A size-limited file system of its own, mounted for the test's life.
class SmallFileSystem
{
public:
    // Mounting needs root. Without it, or without a valid temporary folder, nothing is mounted,
    // and the test asks mounted() to decide whether to skip.
    SmallFileSystem()
    {
        if (::geteuid() != 0 || !m_mountPoint.isValid())
            return;
        // The small size keeps fill() short: 4 MiB are at most 1024 blocks of 4096 bytes.
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_mountPoint.path()).constData(), "tmpfs", 0, "size=4m") == 0;
    }
    ~SmallFileSystem()
    {
        // MNT_DETACH takes the mount away even if a file on it is still open. It has to happen
        // here, before m_mountPoint is destroyed and removes its folder, which would otherwise
        // still be a mount point.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_mountPoint.path(); }

    // Takes the file system's last free byte with files of filler.
    void fill()
    {
        const QByteArray block(4096, 'x');
        // Each filler grows until a block no longer fits, then another is started. The loop ends
        // when a new filler cannot be opened or does not take even one whole block, which shows
        // that closing the one before freed nothing.
        for (int part = 0;; ++part) {
            QFile filler(QDir(path()).filePath(QStringLiteral("relleno-%1").arg(part)));
            if (!filler.open(QIODevice::WriteOnly))
                return;
            // Noted before anything is written, so that freeSpace() also removes a filler that
            // stayed empty.
            m_fillers << filler.fileName();
            qint64 written = 0;
            // write() may only fill QFile's own buffer; it is flush() that passes the block to the
            // file system and lets a full disk show.
            while (filler.write(block) == block.size() && filler.flush())
                written += block.size();
            filler.close();
            if (written == 0)
                return;
        }
    }
    void freeSpace()
    {
        for (const QString &filler : std::as_const(m_fillers))
            QFile::remove(filler);
        // Leaves the list empty, so that a later fill() starts again with names of its own.
        m_fillers.clear();
    }

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
    QStringList m_fillers;
};

// A picture that does not compress: the cover too large for what is left of the disk.
QByteArray largeCover()
{
    QImage image(256, 256, QImage::Format_RGB32);
    // The fixed seed gives the same picture in every run. Its 256 x 256 pixels hold three random
    // colour bytes each, 196608 bytes in all, and PNG cannot make noise smaller.
    QRandomGenerator noise(15);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, noise.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "PNG");
    return bytes;
}

// One program folder with two films, a form started on it and every file the commands use.
struct Session
{
    // With no parent the folder goes where the fixture puts it by default; fullFileSystem passes
    // the path of its small disk, so that the whole program folder lies on it.
    explicit Session(const QString &parent = {})
        : folder(parent)
        , desktop(folder.path())
    {
        // Casablanca carries a cover from the start, so that commands which write covers have one
        // to write.
        folder.addFilm({ { "titulo", "Casablanca" }, { "Observaciones", "Bogart" },
            { "Front", quartersPicture({ 60, 40 }, "PNG") } });
        folder.addFilm({ { "titulo", "Alien" } });
        writeAll(folder.file("portada-nueva.png"), largeCover());
        received = folder.file("recibida.int");
        // The received file starts as a copy of the folder's empty exchange catalogue and gets one
        // film, so that loading it has something to add.
        QFile::copy(folder.file("Peliculas Temporal.mdb"), received);
        execOn(received, "INSERT INTO Peliculas (titulo) VALUES ('Recibida')");
        // Names the running program's own version, so the check finds nothing newer and the
        // command comes down to downloading and storing update.upd.
        server.setFile("/u/update.upd", "vorna\r\n" + versionText().toLatin1() + "\r\nvorna.exe\r\n");
        form = std::make_unique<Form1>(desktop);
        // The form is started only once the folder's films and files are in place.
        form->Form_Paint();
    }

    // The folder's files with what they hold, the test's own inputs left out.
    QStringList contents() const
    {
        // Each entry is a name with the fingerprint of its bytes, so comparing two such lists
        // shows a file that was added, removed or changed, partial files left behind included.
        // Skins is a folder and has no bytes of its own to fingerprint.
        QStringList files;
        for (const QString &name : fileNames(folder.path()))
            if (name != QLatin1String("Skins"))
                files << name + ' ' + fingerprint(folder.file(name)).toHex();
        return files;
    }

    // Runs the command; the file it writes, or empty for the catalogue.
    QString run(const QString &command, bool succeeds)
    {
        Form1 &f = *form;
        // Queues an answer only when a failure is expected. The commands using it show no box when
        // they succeed, and an answer left over would be found by the pendingAnswers() checks.
        auto failureBox = [&] {
            if (!succeeds)
                desktop.answerMessage(QMessageBox::Ok);
        };
        if (command == "grid edit") {
            QAbstractItemModel &model = *f.ui().DBGrid1->model();
            // The failing run types another title than the good run before it. With the same title
            // the row could be unchanged, and no write would meet the bad disk.
            model.setData(model.index(0, 0), succeeds ? "Alien (1979)" : "Alien (2003)");
            failureBox();
            // After a failed commit the typed title is still pending in the row; undoing it keeps
            // it from being stored by the next run, when the disk is well again.
            if (!f.context().grid().commitRow())
                f.context().grid().undoRow();
            return {};
        }
        if (command == "GUARDA") {
            failureBox();
            // Called directly and not through a menu action, so it is wrapped in runCommand, where
            // a failure has to end as a message box.
            f.context().runCommand([&] { f.covers().GUARDA(folder.file("portada-nueva.png"), succeeds ? 2 : 1); });
            return {};
        }
        if (command == "Carga_Intercambio") {
            desktop.answerFile(received);
            failureBox();
            f.ui().Carga_Intercambio->trigger();
            return {};
        }
        if (command == "Crea_Intercambio") {
            // One box comes either way, the success message or the failure, so the answer is
            // queued without asking which is expected.
            desktop.answerMessage(QMessageBox::Ok);
            f.ui().Crea_Intercambio->trigger();
            // The file is named after the current film, as in "Alien.int" for Alien.
            return folder.file(f.Data1.Recordset()->Fields("titulo").Value().toString() + ".int");
        }
        if (command == "Genera_Todos_INT") {
            desktop.answerMessage(QMessageBox::Yes);
            desktop.answerMessage(QMessageBox::Ok);
            f.ui().Genera_Todos_INT->trigger();
            // Takes the confirmation off the list of shown boxes, so that runAcrossFailure finds
            // just the failure there, as with the other commands.
            if (!succeeds)
                desktop.shown.removeFirst(); // the confirmation
            // When the disk is bad the message has to name this file: Alien comes first by title,
            // although it was added second.
            return folder.file("Alien.int");
        }
        if (command == "Seleccionar") {
            // The failing run picks another skin than the good one, so PELICULAS.INI would change
            // if any of it were stored.
            desktop.answerFile(folder.file(succeeds ? "Skins/chizh.skn" : "Skins/noche.skn"));
            failureBox();
            f.ui().Seleccionar->trigger();
            return folder.file("PELICULAS.INI");
        }
        if (command == "FicheroI") {
            desktop.answerMessage(QMessageBox::Ok);
            f.ui().FicheroI->trigger();
            return folder.file("Peliculas.TXT");
        }
        if (command == "saving a cover") {
            // The click handler takes no argument; which cover it saves is set beforehand through
            // lado.
            f.covers().lado = 1;
            desktop.answerFile(folder.file("guardada.bmp"));
            failureBox();
            f.context().runCommand([&] { f.covers().MNU_Salvar2_Click(); });
            return folder.file("guardada.bmp");
        }
        if (command == "PDF") {
            f.ui().Pantalla->trigger();
            // The preview of an earlier run may still be among the form's children, so the last
            // one is taken, the one just opened.
            ReportPreview *preview = f.findChildren<ReportPreview *>().constLast();
            desktop.answerFile(folder.file("listado.pdf"));
            failureBox();
            preview->saveAsPdfAction()->trigger();
            preview->close();
            return folder.file("listado.pdf");
        }
        // This command and the two after it are called only by renamesAreSynced, with succeeds
        // true, so they queue their answers without a failing case.
        if (command == "Copia_Seguridad") {
            desktop.answerFile(folder.file("copia.mdb"));
            desktop.answerMessage(QMessageBox::Ok);
            f.ui().Copia_Seguridad->trigger();
            return folder.file("copia.mdb");
        }
        if (command == "Restaurar_Copia") {
            // Reads the file that Copia_Seguridad writes, so that command has to have run before
            // in the same session.
            desktop.answerFile(folder.file("copia.mdb"));
            desktop.answerMessage(QMessageBox::Yes);
            desktop.answerMessage(QMessageBox::Ok);
            f.ui().Restaurar_Copia->trigger();
            // The result looked for is the replaced catalogue, kept under a name with today's
            // date.
            return folder.file("peliculas-" + QDate::currentDate().toString("yyyy-MM-dd") + ".mdb");
        }
        if (command == "Exportar_CSV") {
            desktop.answerFile(folder.file("salida.csv"));
            desktop.answerMessage(QMessageBox::Yes);
            desktop.answerMessage(QMessageBox::Ok);
            f.ui().Exportar_CSV->trigger();
            // The covers go to a folder named after the CSV file: salida.csv gives
            // salida_caratulas.
            return folder.file("salida_caratulas/1-1.png");
        }
        if (command == "update.upd") {
            Inet inet;
            if (succeeds)
                desktop.answerMessage(QMessageBox::Ok); // no update needed
            failureBox();
            UpdateCheck(desktop, inet, [](const QString &) {}).Comprueba_Version(server.url("/u/update.upd"));
            return folder.file("update.upd");
        }
        // qFatal does not return, so a command name misspelt in a list stops the program here and
        // no return value is needed.
        qFatal("unknown command %s", qPrintable(command));
    }

    // The order matters. The desktop is built from the folder's path, so the folder comes first;
    // the form comes last and is destroyed first, while the folder, desktop and server it works
    // with still exist.
    ProgramFolderFixture folder;
    WatchedDesktop desktop;
    HttpServer server;
    QString received;
    std::unique_ptr<Form1> form;
};

// These write into peliculas.mdb itself, through the engine. Their run() returns an empty name, so
// the expected message is the engine's own text without a path.
const QStringList catalogueCommands = { "grid edit", "GUARDA", "Carga_Intercambio" };
// These write a partial file with "~vorna-" in its name and rename it into place, so a failure has
// to be told with the path of the file they were to produce.
const QStringList fileCommands
    = { "Crea_Intercambio", "Genera_Todos_INT", "Seleccionar", "FicheroI", "saving a cover", "PDF", "update.upd" };

// The commands that replace a file, and the file each one writes last.
const QStringList replacingCommands
    = fileCommands + QStringList { "Copia_Seguridad", "Restaurar_Copia", "Exportar_CSV" };

// For a file the text is built by RuntimeError::of, as the program's own errors are, so only the
// error number and the path are fixed here. The engine's two texts are spelled out.
QString expectedText(Disk disk, const QString &file)
{
    if (file.isEmpty())
        return disk == Disk::Full ? QStringLiteral("No hay suficiente espacio en el disco.")
                                  : QStringLiteral("Error de disco o de red.");
    return RuntimeError::of(disk == Disk::Full ? err::DiskFull : err::DeviceIO, file).description();
}

// Runs a command once well, once on the bad disk, once well again, with every check between.
void runAcrossFailure(Session &session, const QString &command, Disk disk, const std::function<void()> &breakDisk,
    const std::function<void()> &mendDisk)
{
    ScriptedDesktop &desktop = session.desktop;
    // The first good run proves that the command works, and it leaves its file in place. The
    // failing run then has an earlier file to replace, and any harm to that file shows in
    // contents().
    session.run(command, true);
    QVERIFY2(desktop.problems().isEmpty(), qPrintable(desktop.problems().join('\n')));
    desktop.clear();
    // Taken after the good run, because that run itself changes rows or files.
    const QList<QVariantList> rows = exchangeRows(session.folder.catalogue());
    const QStringList files = session.contents();

    breakDisk();
    QString file = session.run(command, false);
    // Mended before any check, since the checks open the catalogue and read every file on the same
    // disk.
    mendDisk();
    // A received file is copied beside the catalogue before it is read: a full disk stops it there.
    if (command == "Carga_Intercambio" && disk == Disk::Full)
        file = session.folder.catalogue();
    QVERIFY2(desktop.problems().isEmpty(), qPrintable(desktop.problems().join('\n')));
    const QList<MessageBox> boxes = desktop.messages();
    // Exactly one box: the failure is neither passed over in silence nor reported twice.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, expectedText(disk, file));
    // The update check titles its own boxes; the others carry the application's title.
    QCOMPARE(
        boxes[0].title, command == "update.upd" ? QStringLiteral("Atención:") : CommandContext::applicationTitle());
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    desktop.clear();

    QCOMPARE(rowsOf(session.folder.catalogue(), "PRAGMA integrity_check"), QList<QVariantList> { { "ok" } });
    // The rows show that the films are unchanged. The fingerprints below go further: the catalogue
    // and the other files have the same bytes, and no partial file is left.
    QCOMPARE(exchangeRows(session.folder.catalogue()), rows);
    QCOMPARE(session.contents(), files);

    session.run(command, true);
    QVERIFY2(desktop.problems().isEmpty(), qPrintable(desktop.problems().join('\n')));
    // A good run may show its success message, so boxes are allowed here as long as none is
    // critical.
    for (const MessageBox &box : desktop.messages())
        QVERIFY2(box.icon != QMessageBox::Critical, qPrintable(box.text));
    QCOMPARE(desktop.pendingAnswers(), 0);
    QCOMPARE(rowsOf(session.folder.catalogue(), "PRAGMA integrity_check"), QList<QVariantList> { { "ok" } });
}

// Kept outside the tests so that cleanup() can drop it after the test's Session is gone. Each test
// makes a new one before it starts a Session.
std::unique_ptr<PrivateCacheFolder> cache;

} // namespace

// Qt Test calls this after every test function and data row, also when a failed check returned
// early. Without it a fault still armed would break the rows that follow.
void TestStorageFailures::cleanup()
{
    fault::disarm();
    cache.reset();
}

void TestStorageFailures::injectedFailure_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("call");
    const std::pair<const char *, fault::Call> calls[]
        = { { "write", fault::Call::Write }, { "fsync", fault::Call::Sync }, { "rename", fault::Call::Rename } };
    // Write and fsync are each tried on the 3 catalogue commands and the 7 file commands, rename
    // on the 7 file commands alone: 10 + 10 + 7 = 27 rows.
    for (const auto &[name, call] : calls) {
        for (const QString &command : catalogueCommands)
            if (call != fault::Call::Rename) // the engine renames nothing
                QTest::addRow("%s, failing %s", qPrintable(command), name) << command << int(call);
        for (const QString &command : fileCommands)
            QTest::addRow("%s, failing %s", qPrintable(command), name) << command << int(call);
    }
}

void TestStorageFailures::injectedFailure()
{
    QFETCH(QString, command);
    QFETCH(int, call);
    cache = std::make_unique<PrivateCacheFolder>();
    Session session;
    // The fault must hit the file the command writes first: the catalogue itself, or the partial
    // file that is later renamed.
    const QString target
        = catalogueCommands.contains(command) ? QStringLiteral("peliculas.mdb") : QStringLiteral("~vorna-");
    runAcrossFailure(
        session, command, Disk::Failing, [&] { fault::arm(fault::Call(call), target, EIO); },
        [] {
            // Proves that the fault was really met. Without this, a box with another cause could
            // pass for the injected failure.
            QVERIFY(fault::failed() > 0);
            fault::disarm();
        });
}

void TestStorageFailures::fullFileSystem_data()
{
    QTest::addColumn<QString>("command");
    for (const QString &command : catalogueCommands + fileCommands)
        QTest::newRow(qPrintable(command)) << command;
}

void TestStorageFailures::fullFileSystem()
{
    QFETCH(QString, command);
    // Declared before the Session so that it is destroyed after it: the form and the folder are
    // gone by the time the file system is unmounted.
    SmallFileSystem disk;
    if (!disk.mounted())
        QSKIP("mounting a small file system for the program folder needs root");
    cache = std::make_unique<PrivateCacheFolder>();
    Session session(disk.path());
    runAcrossFailure(
        session, command, Disk::Full, [&] { disk.fill(); }, [&] { disk.freeSpace(); });
}

void TestStorageFailures::unreadableCatalogue()
{
    cache = std::make_unique<PrivateCacheFolder>();
    Session session;
    const QStringList files = session.contents();
    Form1 &form = *session.form;
    // The medium is gone: nothing of the catalogue can be read or written any more.
    fault::arm(fault::Call::Read, QStringLiteral("peliculas.mdb"), EIO);
    session.desktop.answerMessage(QMessageBox::Ok);
    // Showing all films makes the program query the catalogue again, which forces a read.
    form.ui().Todas->trigger();
    const QList<MessageBox> boxes = session.desktop.messages();
    QCOMPARE(boxes.size(), 1);
    // The engine tells a page it cannot read from a damaged one only at times.
    const QStringList engineTexts = { QStringLiteral("Error de disco o de red."),
        RuntimeError::of(err::NotADatabase, session.folder.catalogue()).description() };
    QVERIFY2(engineTexts.contains(boxes[0].text), qPrintable(boxes[0].text));
    QCOMPARE(boxes[0].title, CommandContext::applicationTitle());
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QVERIFY(fault::failed() > 0);
    session.desktop.clear();
    // Leaving must work while the catalogue is still unreadable, so the fault stays armed until
    // the program has ended.
    form.ui().Salir->trigger();
    QVERIFY(session.desktop.ended());
    // Disarmed before contents(), which has to read peliculas.mdb to fingerprint it.
    fault::disarm();
    QCOMPARE(session.contents(), files);
    QCOMPARE(session.desktop.pendingAnswers(), 0);
}

void TestStorageFailures::unreadableReceivedFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("failing");
    // The chosen file is read as it is copied beside the catalogue; the engine reads only the copy.
    for (const char *command : { "Carga_Intercambio", "Restaurar_Copia" }) {
        // "chosen" is only a mark: the test puts the chosen file's name in its place, which
        // differs between the two commands. "~vorna-" is used as it stands and picks the copy.
        QTest::addRow("%s, reading the chosen file", command) << command << "chosen";
        QTest::addRow("%s, reading its copy", command) << command << "~vorna-";
    }
}

// A received file that cannot be read for a failing medium is told as that failure, never as a
// file of another kind, also by the loader that otherwise ends silently; nothing changes.
void TestStorageFailures::unreadableReceivedFile()
{
    QFETCH(QString, command);
    QFETCH(QString, failing);
    cache = std::make_unique<PrivateCacheFolder>();
    Session session;
    const bool loading = command == "Carga_Intercambio";
    QString chosen = session.received;
    // Restoring needs a whole catalogue, so one is made from the built program's own, with two
    // films the session does not have. Loading takes the exchange file that Session prepared.
    if (!loading) {
        chosen = session.folder.file("otra.mdb");
        QVERIFY(QFile::copy(ProgramFolderFixture::builtProgramFolder() + "/peliculas.mdb", chosen));
        execOn(chosen, "INSERT INTO Peliculas (titulo) VALUES ('Zulú'), ('Brazil')");
    }
    const QString catalogue = session.folder.catalogue();
    const QList<QVariantList> rows = exchangeRows(catalogue);
    // Taken once the chosen file exists, so that it counts on both sides of the comparison.
    const QStringList files = session.contents();

    session.desktop.answerFile(chosen);
    // A single OK is enough for both commands: the restore has to fail on reading, before it comes
    // to ask its question.
    session.desktop.answerMessage(QMessageBox::Ok);
    fault::arm(fault::Call::Read, failing == "chosen" ? QFileInfo(chosen).fileName() : failing, EIO);
    (loading ? session.form->ui().Carga_Intercambio : session.form->ui().Restaurar_Copia)->trigger();
    QVERIFY(fault::failed() > 0);
    fault::disarm();

    QVERIFY2(session.desktop.problems().isEmpty(), qPrintable(session.desktop.problems().join('\n')));
    QCOMPARE(session.desktop.pendingAnswers(), 0);
    // A failure on the chosen file names that file. One on the copy comes from the engine, whose
    // text has no path, and so the name of the partial file is not shown to the user.
    const QString told = failing == "chosen" ? RuntimeError::of(err::DeviceIO, chosen).description()
                                             : QStringLiteral("Error de disco o de red.");
    QCOMPARE(session.desktop.messages(),
        (QList<MessageBox> { { told, CommandContext::applicationTitle(), QMessageBox::Critical, QMessageBox::Ok } }));
    QCOMPARE(exchangeRows(catalogue), rows);
    QCOMPARE(session.contents(), files);
    QCOMPARE(rowsOf(catalogue, "PRAGMA integrity_check"), QList<QVariantList> { { "ok" } });
}

void TestStorageFailures::renamesAreSynced_data()
{
    QTest::addColumn<QString>("command");
    for (const QString &command : replacingCommands + QStringList { "installer download" })
        QTest::newRow(qPrintable(command)) << command;
}

// Each file put in place by a rename survives a power loss: its folder is synced after the rename.
void TestStorageFailures::renamesAreSynced()
{
    QFETCH(QString, command);
    cache = std::make_unique<PrivateCacheFolder>();
    Session session;
    // The restore needs a backup to read. It is made before recording starts, so its renames are
    // not among the lines checked, and its boxes are cleared below.
    if (command == "Restaurar_Copia")
        session.run("Copia_Seguridad", true);
    session.desktop.clear();
    QString file;
    // Kept until the check, with the folder it downloads into.
    std::optional<InstallerDownload> download;
    fault::record();
    if (command == "installer download") {
        session.server.setFile("/u/update_vorna", "#!/bin/sh\nexit 0\n");
        session.server.setFile("/u/update_vorna.minisig", "a signature");
        download.emplace(QStringList { session.folder.path() });
        const std::optional<Refusal> refused = download->prepare();
        QVERIFY2(!refused, qPrintable(refused ? refused->reason : QString()));
        Inet inet;
        QVERIFY(download->fetch(inet, UpdateLocation(session.server.url("/u/"), QString())));
        file = download->installerPath();
    } else {
        file = session.run(command, true);
    }
    const QStringList lines = fault::recorded();
    QVERIFY2(session.desktop.problems().isEmpty(), qPrintable(session.desktop.problems().join('\n')));
    // The canonical path resolves links, so the two spellings of a path compare equal. It is empty
    // for a file that does not exist, which the next line rules out.
    const QString target = QFileInfo(file).canonicalFilePath();
    QVERIFY(!target.isEmpty());
    // Shows that the file really was put in place by a rename. Without it a command that renames
    // nothing would pass the last check, whose list would be empty as well.
    QVERIFY2(std::any_of(lines.begin(), lines.end(),
                 [&](const QString &line) {
                     // A recorded line is split by tabs, with the new name in the third field:
                     // "rename", tab, "a", tab, "b" gives "b".
                     return line.startsWith("rename\t")
                         && QFileInfo(line.section('\t', 2)).canonicalFilePath() == target;
                 }),
        qPrintable(lines.join('\n')));
    QCOMPARE(fault::renamesWithoutFolderSync(lines), QStringList());
}

void TestStorageFailures::importFillingTheDisk()
{
    // Twenty films naming one cover that does not compress: far more than the disk has left.
    cache = std::make_unique<PrivateCacheFolder>();
    Session session;
    QByteArray csv = "Titulo;Portada\r\n";
    for (int film = 0; film < 20; ++film)
        csv += "Copia " + QByteArray::number(film) + ";portada-nueva.png\r\n";
    writeAll(session.folder.file("muchas.csv"), csv);
    const QString catalogue = session.folder.catalogue();
    const QList<QVariantList> rows = exchangeRows(catalogue);
    const qint64 size = QFileInfo(catalogue).size();

    // Leaves 1 MiB, 1048576 bytes. At about 196608 bytes a cover, five fit (983040) and the sixth
    // does not, so the import fails after it has already written part of its films.
    fault::fillDisk(QStringLiteral("peliculas.mdb"), 1 << 20);
    session.desktop.answerFile(session.folder.file("muchas.csv"));
    // The space is given back before the message, not at the next write.
    QList<qint64> sizesWhenTold;
    QList<bool> journalsWhenTold;
    // Runs as the message is about to be shown and notes the state at that moment. A journal still
    // there would mean that the engine's transaction had not been rolled back yet.
    session.desktop.beforeMessage = [&](const MessageBox &) {
        sizesWhenTold << QFileInfo(catalogue).size();
        journalsWhenTold << QFileInfo::exists(catalogue + "-journal");
    };
    session.desktop.answerMessage(QMessageBox::Ok);
    session.form->ui().Importar_CSV->trigger();
    const QList<MessageBox> boxes = session.desktop.messages();
    QVERIFY(fault::failed() > 0);
    fault::disarm();
    QVERIFY2(session.desktop.problems().isEmpty(), qPrintable(session.desktop.problems().join('\n')));
    QCOMPARE(boxes,
        (QList<MessageBox> { { "No hay suficiente espacio en el disco.", CommandContext::applicationTitle(),
            QMessageBox::Critical, QMessageBox::Ok } }));
    // The lists hold one entry each, so this also shows that one message came, with the catalogue
    // already back at its old size.
    QCOMPARE(sizesWhenTold, QList<qint64> { size });
    QCOMPARE(journalsWhenTold, QList<bool> { false });
    QCOMPARE(QFileInfo(catalogue).size(), size);
    QVERIFY(!QFileInfo::exists(catalogue + "-journal"));
    QCOMPARE(exchangeRows(catalogue), rows);
    QCOMPARE(rowsOf(catalogue, "PRAGMA integrity_check"), QList<QVariantList> { { "ok" } });
}

void TestStorageFailures::csvExportOnFullDisk()
{
    // The first cover finds no space: neither the CSV file nor the covers folder it made stays.
    cache = std::make_unique<PrivateCacheFolder>();
    Session session;
    // A folder of its own, empty at the start, so that anything left in it at the end comes from
    // the export.
    QTemporaryDir outside;
    const QString csv = QDir(outside.path()).filePath("salida.csv");
    session.desktop.answerFile(csv);
    session.desktop.answerMessage(QMessageBox::Yes);
    session.desktop.answerMessage(QMessageBox::Ok);
    // Matches only paths with the covers folder in them. The CSV file can still be written, and
    // the test sees whether it is taken away again when a cover fails.
    fault::fillDisk(QStringLiteral("salida_caratulas"), 0);
    session.form->ui().Exportar_CSV->trigger();
    QVERIFY(fault::failed() > 0);
    fault::disarm();
    QVERIFY2(session.desktop.problems().isEmpty(), qPrintable(session.desktop.problems().join('\n')));
    const QList<MessageBox> boxes = session.desktop.messages();
    // The question answered with Yes comes first, the failure second.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1],
        (MessageBox {
            RuntimeError::of(err::DiskFull, QDir(outside.path()).filePath("salida_caratulas/1-1.png")).description(),
            CommandContext::applicationTitle(), QMessageBox::Critical, QMessageBox::Ok }));
    // Hidden entries are listed too, so that a partial file under a hidden name would also be
    // found.
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestStorageFailures::restoreOnFailingDisk_data()
{
    QTest::addColumn<QString>("failing");
    // An errno value: ENOSPC is played by a disk with no room, EIO by a write that fails.
    QTest::addColumn<int>("error");
    // The copy of the chosen file is the first partial file the restore writes; the catalogue
    // is written only once the question is answered.
    QTest::newRow("full while copying") << "~vorna-" << ENOSPC;
    QTest::newRow("failing while copying") << "~vorna-" << EIO;
    QTest::newRow("full while replacing") << "peliculas.mdb" << ENOSPC;
    QTest::newRow("failing while replacing") << "peliculas.mdb" << EIO;
}

void TestStorageFailures::restoreOnFailingDisk()
{
    QFETCH(QString, failing);
    QFETCH(int, error);
    cache = std::make_unique<PrivateCacheFolder>();
    Session session;
    const QString chosen = session.folder.file("otra.mdb");
    QFile::copy(ProgramFolderFixture::builtProgramFolder() + "/peliculas.mdb", chosen);
    execOn(chosen, "INSERT INTO Peliculas (titulo) VALUES ('Zulú'), ('Brazil')");
    const QString catalogue = session.folder.catalogue();
    const QList<QVariantList> rows = exchangeRows(catalogue);
    const qint64 size = QFileInfo(catalogue).size();
    const QStringList files = session.contents();
    // Working copies in the system's temporary folder. They are compared before and after, not
    // with an empty list, since other runs may have left some there.
    const auto received = [] { return QDir(QDir::tempPath()).entryList({ "vorna-received-*" }, QDir::Files); };
    const QStringList receivedBefore = received();

    const bool replacing = failing == "peliculas.mdb";
    session.desktop.answerFile(chosen);
    // The question is asked only once the chosen file has been copied. When the copying fails it
    // never comes, and a Yes queued for it would stay unused and fail the pendingAnswers() check.
    if (replacing)
        session.desktop.answerMessage(QMessageBox::Yes);
    session.desktop.answerMessage(QMessageBox::Ok);
    // With 0 bytes left the first write to a matching file already fails.
    if (error == ENOSPC)
        fault::fillDisk(failing, 0);
    else
        fault::arm(fault::Call::Write, failing, error);
    session.form->ui().Restaurar_Copia->trigger();
    QVERIFY(fault::failed() > 0);
    fault::disarm();

    QVERIFY2(session.desktop.problems().isEmpty(), qPrintable(session.desktop.problems().join('\n')));
    QCOMPARE(session.desktop.pendingAnswers(), 0);
    QList<MessageBox> boxes = session.desktop.messages();
    // Takes the question off the list, so that in all four cases just the failure is left to
    // compare.
    if (replacing)
        QCOMPARE(boxes.takeFirst().title, QStringLiteral("Restaurar Copia")); // the question
    // Told as the disk's failure, naming the catalogue whose folder it lacks.
    const QString told = !replacing
        ? RuntimeError::of(error == ENOSPC ? err::DiskFull : err::DeviceIO, catalogue).description()
        : error == ENOSPC ? QStringLiteral("No hay suficiente espacio en el disco.")
                          : QStringLiteral("Error de disco o de red.");
    QCOMPARE(boxes,
        (QList<MessageBox> { { told, CommandContext::applicationTitle(), QMessageBox::Critical, QMessageBox::Ok } }));
    // Nothing changed and nothing left: no copy, no kept catalogue, no journal, the same size.
    QCOMPARE(exchangeRows(catalogue), rows);
    QCOMPARE(session.contents(), files);
    // A restore that stopped halfway through replacing could leave the catalogue longer or shorter
    // than before.
    QCOMPARE(QFileInfo(catalogue).size(), size);
    QVERIFY(!QFileInfo::exists(catalogue + "-journal"));
    QCOMPARE(received(), receivedBefore);
    QCOMPARE(rowsOf(catalogue, "PRAGMA integrity_check"), QList<QVariantList> { { "ok" } });
}

// The tests open real windows, so this needs the main function that creates a QApplication.
QTEST_MAIN(TestStorageFailures)
#include "TestStorageFailures.moc"
