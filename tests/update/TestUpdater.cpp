// The updater's window, driven through the desktop layer against a real HTTP server on 127.0.0.1.
#include "Actualizacion/Form1.h"
#include "Actualizacion/InstallerDownload.h"
#include "common/core/ProgramFolder.h"
#include "tests/support/HttpServer.h"
#include "tests/support/PaintCounter.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/update/Signing.h"

#include "ui_Form1.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

using namespace vorna;
using vorna::test::HttpServer;
using vorna::test::PaintCounter;
using vorna::test::Shown;

namespace {

// Runs the updater's form from its question to its end and checks what the user would have seen
// and what would have been started. A test builds an Updater, which joins the form to a temporary
// program folder, a local HTTP server and a scripted desktop. It queues the answers to the
// expected boxes, clicks a button, and then reads the desktop's record of messages, runs, starts
// and the end in order. The click on Command1 returns only when the whole update attempt is over,
// so answers, timers and hooks must be in place before it.
const QString transferError
    = QStringLiteral("An error has occured in the file transfer or write.  Please try again later.");
const QString location = QStringLiteral("/tolvPLUS/Update_vorna/");
// One copy of the script is 48 bytes, so the whole body is 14400 bytes.
const QByteArray installer = QByteArray("#!/bin/sh\n# the installer of Vorna 1.0.6\nexit 0\n").repeated(300);

// Records what the installer looked like when it was run.
class InstallingDesktop : public test::ScriptedDesktop
{
public:
    using ScriptedDesktop::ScriptedDesktop;

    // Looks at the installer and its folder at the moment of the run, then leaves the recording
    // and the scripted exit code to the base class. An empty optional stands for a program that
    // did not end normally.
    std::optional<int> runProgram(const QString &path, Window window, const QString &workingFolder) override
    {
        // The bytes and permissions must be taken now, because the installer's folder is removed
        // before the click returns.
        ranBytes = test::readAll(path);
        ranPermissions = QFileInfo(path).permissions();
        ranFolderPermissions = QFileInfo(QFileInfo(path).absolutePath()).permissions();
        // Calling an empty std::function would throw, and most tests set no hook.
        if (duringRun)
            duringRun();
        return ScriptedDesktop::runProgram(path, window, workingFolder);
    }

    QByteArray ranBytes;
    QFileDevice::Permissions ranPermissions;
    QFileDevice::Permissions ranFolderPermissions;
    std::function<void()> duringRun;
};

// The text for a release whose signature holds but which must not be run; %1 is the reason. An
// invalid signature has a different text, and there the program is not started again.
const QString notRun = QStringLiteral("No se ha ejecutado el instalador descargado: %1. Se inicia el programa tal como "
                                      "estaba.");

// One updater with its surroundings. Members are built in the order written and destroyed in
// reverse, so the form goes before the server and the desktop it uses.
struct Updater
{
    test::ProgramFolderFixture folder;
    InstallingDesktop desktop { folder.path() };
    HttpServer server;
    std::unique_ptr<updater::Form1> form;
    // The user's runtime and cache folders, where the installer's private folder is made.
    QTemporaryDir home;
    // Both paths are made from home, which therefore has to be declared before them. The
    // constructor creates only the runtime folder; the updater has to make the cache folder itself
    // when it falls back to it.
    QString runtime = home.filePath("runtime");
    QString cache = home.filePath("cache/vorna");

    // A null array means that no update.upd is written at all, which is how the missing file is
    // tested. Other content goes into the file byte for byte.
    explicit Updater(const QByteArray &upd = "Vorna\r\n1.0.6\r\nvorna\r\nupdate\r\n")
    {
        if (!upd.isNull())
            test::writeAll(folder.file("update.upd"), upd);
        QDir().mkpath(runtime);
        // Owner only, as the XDG rules require of a user's runtime folder.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Writes both settings into the program folder's UPDATE.INI. An empty publicKey still writes
    // the PublicKey line, and that replaces the build's default with no key.
    void configure(const QString &url, const QString &publicKey)
    {
        test::writeAll(folder.file("UPDATE.INI"),
            "[Update]\nLocation=" + url.toLatin1() + "\nPublicKey=" + publicKey.toLatin1() + "\n");
    }
    // Puts the installer and its signature under the names the updater asks for. With a null
    // signature that file is not offered, so fetching it fails.
    void serve(const QByteArray &body, const QByteArray &signature)
    {
        server.setFile(location + InstallerDownload::installerName(), body);
        if (!signature.isNull())
            server.setFile(location + InstallerDownload::signatureName(), signature);
    }
    // Makes a fresh form, sets it up for the test and returns what Form_Load reports: false when
    // the update cannot begin. The stall timeout is cut to two seconds to keep failing transfers
    // short. The bases are tried in the order given, runtime before cache, and offered versions
    // are compared with 1.0.5 as the running one.
    bool load()
    {
        form = std::make_unique<updater::Form1>(desktop);
        form->Inet1.setStallTimeout(2000);
        form->installerFolderBases = { runtime, cache };
        form->runningVersion = "1.0.5";
        return form->Form_Load();
    }
    Ui::UpdaterForm1 &ui() { return form->ui(); }
    // Only message boxes are listed, in the order shown. Runs, starts and the end have to be read
    // from desktop.shown.
    QStringList texts() const
    {
        QStringList texts;
        for (const MessageBox &box : desktop.messages())
            texts << box.text;
        return texts;
    }
};

// A signature by the minisign tool when it is installed, else one in its format by libsodium.
struct Publisher
{
    QTemporaryDir keys;
    test::SigningKey key;
    // Needs keys to exist already, so it must stay below it. When the tool is absent or cannot
    // make a key pair, the flag is false and the library key is used.
    bool tool = test::MinisignTool::available() && test::MinisignTool::generate(keys.path());

    // Chooses by the same flag as sign(), so that the key configured and the key that signs belong
    // together.
    QString publicKey() const { return tool ? test::MinisignTool::publicKeyText(keys.path()) : key.publicKeyText(); }
    // The trusted comment is covered by the signature and carries the program, the version and the
    // file name. The default fits the description that Updater writes by default, version 1.0.6,
    // and an installer called update_vorna.
    QByteArray sign(const QByteArray &content, const QByteArray &trustedComment = "Vorna 1.0.6 update_vorna") const
    {
        if (!tool)
            return key.sign(content, trustedComment);
        const QString file = keys.filePath("update_vorna");
        test::writeAll(file, content);
        // If the tool fails, the result is a null array, which serve() takes as no signature; the
        // test then fails with a transfer error rather than a signature message.
        return test::MinisignTool::sign(keys.path(), file, { "-t", QString::fromLatin1(trustedComment) })
            .value_or(QByteArray());
    }
};

} // namespace

// The slots cover the question at the start, the answer No, the answer Yes with its ways of
// failing, and the choice of a folder to run the installer from. Each slot makes its own Updater,
// so no files, server or recorded messages pass from one to the next.
class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void asksTheQuestion_data();
    void asksTheQuestion();
    void badDescriptionEndsAtStart_data();
    void badDescriptionEndsAtStart();
    void noStartsTheNamedProgram_data();
    void noStartsTheNamedProgram();
    void noRefusesTheUpdaterItself_data();
    void noRefusesTheUpdaterItself();
    void noRefusesAFolderPart_data();
    void noRefusesAFolderPart();
    void yesWithoutConnection();
    void yesDownloadsVerifiesAndRunsInstaller();
    void yesRefusesUnverifiedInstaller_data();
    void yesRefusesUnverifiedInstaller();
    void failingInstallerStartsTheProgramAsItWas_data();
    void failingInstallerStartsTheProgramAsItWas();
    void downloadTimeDoesNotOverflow();
    void closingDuringDownloadStartsNothing();
    void refusesSignedReleaseItMustNotRun_data();
    void refusesSignedReleaseItMustNotRun();
    void installsDeliberateRollback();
    void slowServerEndsAtTheRateFloor();
    void closeCancelsSlowDownloadAndRemovesIt();
    void noexecRuntimeFolderFallsBackToCache();
    void noFolderThatRunsProgramsDownloadsNothing();
};

void TestUpdater::asksTheQuestion_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("version");
    QTest::newRow("Vorna 1.0.6") << QByteArray("Vorna") << QByteArray("1.0.6");
    // The blanks at the end of the name and the version must reach the question unchanged, and the
    // accents must survive the local 8-bit encoding.
    QTest::newRow("accents and blanks") << QString::fromUtf8("Catálogo de películas ").toLocal8Bit()
                                        << QByteArray("2.0.0 ");
}

void TestUpdater::asksTheQuestion()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, version);
    Updater updater("" + name + "\r\n" + version + "\r\nvorna\r\nupdate\r\n");
    QVERIFY(updater.load());
    // The full stop follows the name directly, so a name ending in a blank shows that blank before
    // the stop.
    QCOMPARE(updater.ui().Label1->text(),
        QStringLiteral("Localizada nueva versión del programa \n") + QString::fromLocal8Bit(name)
            + QStringLiteral(".\nDesea actualizar su aplicación a la versión \n") + QString::fromLatin1(version));
    QCOMPARE(updater.form->windowTitle(), QStringLiteral("Actualización"));
    QCOMPARE(updater.ui().Command1->text(), QStringLiteral("Si"));
    QCOMPARE(updater.ui().Command2->text(), QStringLiteral("No"));
    QVERIFY(updater.ui().Command1->isEnabled());
    QCOMPARE(updater.ui().ProgressBar1->minimum(), 0);
    QCOMPARE(updater.ui().ProgressBar1->maximum(), 3);
    QCOMPARE(updater.ui().ProgressBar1->value(), 0);
    QVERIFY(!updater.ui().Image1->pixmap().isNull());
    QCOMPARE(updater.form->panel(1)->text(), QStringLiteral("Status: Idle"));
    QCOMPARE(updater.form->panel(2)->text(), QString());
    // The question is asked by the form's own label and buttons, so loading shows no message box,
    // and the seconds are not counted until a download begins.
    QVERIFY(!updater.form->Timer2.isActive());
    QVERIFY(updater.desktop.shown.isEmpty());
}

void TestUpdater::badDescriptionEndsAtStart_data()
{
    QTest::addColumn<QByteArray>("upd");
    QTest::addColumn<QString>("text");
    // The null array keeps update.upd from being written; the test puts the file's full path in
    // place of %1.
    QTest::newRow("missing") << QByteArray()
                             << QStringLiteral(
                                    "No se puede iniciar la actualización: No se ha encontrado el archivo '%1'.");
    QTest::newRow("three lines") << QByteArray("Vorna\r\n1.0.6\r\nvorna\r\n")
                                 << QStringLiteral("El fichero de actualización update.upd está incompleto; no se "
                                                   "ha actualizado nada.");
}

void TestUpdater::badDescriptionEndsAtStart()
{
    QFETCH(QByteArray, upd);
    QFETCH(QString, text);
    Updater updater(upd);
    // With no usable description there is no question to ask: the form reports the reason in one
    // box and ends the updater, starting nothing.
    QVERIFY(!updater.load());
    QCOMPARE(updater.texts(), QStringList { text.arg(updater.folder.file("update.upd")) });
    QCOMPARE(updater.desktop.messages().first().title, QStringLiteral("Actualización"));
    QCOMPARE(updater.desktop.messages().first().icon, QMessageBox::Information);
    QVERIFY(updater.desktop.programsStarted().isEmpty());
    QVERIFY(updater.desktop.ended());
}

// Names that resemble the updater's own but must still be started. The comparison covers the whole
// name before the extension, so "updater" and "update2" differ from "update", and "vorna.update"
// counts as "vorna".
void TestUpdater::noStartsTheNamedProgram_data()
{
    QTest::addColumn<QByteArray>("line3");
    QTest::newRow("the catalogue") << QByteArray("vorna");
    QTest::newRow("a longer name") << QByteArray("updater");
    QTest::newRow("a name with a digit") << QByteArray("update2");
    QTest::newRow("update as an extension") << QByteArray("vorna.update");
}

void TestUpdater::noStartsTheNamedProgram()
{
    QFETCH(QByteArray, line3);
    Updater updater("Vorna\r\n1.0.6\r\n" + line3 + "\r\nupdate\r\n");
    QVERIFY(updater.load());
    updater.ui().Command2->click();
    // Two entries and no message: the program is started first, and only then does the updater
    // end.
    QCOMPARE(updater.desktop.shown.size(), 2);
    QCOMPARE(updater.desktop.shown[0].kind, Shown::Kind::Start);
    // The third line is a bare name; the file started is that name in its executable form inside
    // the program folder.
    QCOMPARE(
        updater.desktop.shown[0].program, inFolder(updater.folder.path(), executableName(QString::fromLatin1(line3))));
    QCOMPARE(updater.desktop.shown[0].window, Desktop::Window::Normal);
    QCOMPARE(updater.desktop.shown[1].kind, Shown::Kind::End);
}

// Spellings that all come down to "update". Case, an extension and blanks or tabs at the end make
// no difference: "UpDaTe.exe\t" without the tab and the extension is "UpDaTe", which equals
// "update" when case is ignored.
void TestUpdater::noRefusesTheUpdaterItself_data()
{
    QTest::addColumn<QByteArray>("line3");
    QTest::newRow("its name") << QByteArray("update");
    QTest::newRow("in capitals") << QByteArray("UPDATE");
    QTest::newRow("mixed case with an extension") << QByteArray("Update.EXE");
    QTest::newRow("with its extension") << QByteArray("update.exe");
    QTest::newRow("another extension") << QByteArray("update.bat");
    QTest::newRow("an empty extension") << QByteArray("update.");
    QTest::newRow("trailing blanks") << QByteArray("update  ");
    QTest::newRow("extension and a trailing tab") << QByteArray("UpDaTe.exe\t");
}

void TestUpdater::noRefusesTheUpdaterItself()
{
    QFETCH(QByteArray, line3);
    Updater updater("Vorna\r\n1.0.6\r\n" + line3 + "\r\nupdate\r\n");
    QVERIFY(updater.load());
    updater.ui().Command2->click();
    // Starting the updater again would ask the same question: one message, and the end.
    QCOMPARE(updater.desktop.shown.size(), 2);
    QCOMPARE(updater.desktop.shown[0].kind, Shown::Kind::Message);
    const MessageBox box = updater.desktop.shown[0].box;
    QCOMPARE(box.text,
        QStringLiteral("update.upd names the updater itself as the program to start again; nothing has been started."));
    QCOMPARE(box.title, QStringLiteral("Actualización"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(updater.desktop.shown[1].kind, Shown::Kind::End);
    QVERIFY(updater.desktop.programsStarted().isEmpty());
    QVERIFY(updater.desktop.ended());
}

// Values that could lead out of the program folder or name no file in it. Backslash and drive
// forms are refused on this platform as well, ".." has no separator but is the parent folder, and
// an empty name would leave just the folder.
void TestUpdater::noRefusesAFolderPart_data()
{
    QTest::addColumn<QByteArray>("line3");
    QTest::newRow("backslash") << QByteArray("..\\vorna");
    QTest::newRow("slash") << QByteArray("/usr/bin/vorna");
    QTest::newRow("drive") << QByteArray("C:vorna");
    QTest::newRow("parent") << QByteArray("..");
    QTest::newRow("empty") << QByteArray();
}

void TestUpdater::noRefusesAFolderPart()
{
    QFETCH(QByteArray, line3);
    Updater updater("Vorna\r\n1.0.6\r\n" + line3 + "\r\nupdate\r\n");
    QVERIFY(updater.load());
    updater.ui().Command2->click();
    // The box quotes the line as it stands in the file. The updater ends even though it has
    // started nothing.
    QCOMPARE(updater.texts(),
        QStringList { QStringLiteral("El programa que se debía iniciar de nuevo, \"%1\", no es un archivo de la "
                                     "carpeta del programa; no se ha iniciado nada.")
                          .arg(QString::fromLatin1(line3)) });
    QVERIFY(updater.desktop.programsStarted().isEmpty());
    QVERIFY(updater.desktop.ended());
}

void TestUpdater::yesWithoutConnection()
{
    Updater updater;
    // Nothing answers at this URL, so the transfer fails at once. The key is a valid one, which
    // leaves the connection as the only cause.
    updater.configure(HttpServer::unusedUrl(location), test::SigningKey().publicKeyText());
    QVERIFY(updater.load());
    // Answers are queued before the click, because the box opens and is answered while click() is
    // still running.
    updater.desktop.answerMessage(QMessageBox::Ok);
    updater.ui().Command1->click();

    QCOMPARE(updater.desktop.messages().size(), 1);
    const MessageBox box = updater.desktop.messages().first();
    QCOMPARE(box.text, transferError);
    QCOMPARE(box.title, QStringLiteral("Actualización"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The bar goes to its end after a failure too, so a full bar does not mean success.
    QCOMPARE(updater.ui().ProgressBar1->value(), 3);
    QVERIFY(!updater.form->Timer2.isActive());
    QVERIFY(updater.ui().Command1->isEnabled());
    QVERIFY(updater.desktop.programsStarted().isEmpty());
    // A failed transfer leaves the window open with its button enabled, and the user can try
    // again.
    QVERIFY(!updater.desktop.ended());
}

void TestUpdater::yesDownloadsVerifiesAndRunsInstaller()
{
    Publisher publisher;
    Updater updater;
    updater.configure(updater.server.url(location), publisher.publicKey());
    // Only the signature matters in this call; the empty body is replaced by the slow one set for
    // the same path just below, so the order of the two calls counts.
    updater.serve({}, publisher.sign(installer));
    // The installer arrives over about 1.5 seconds, so that the window is seen while it waits.
    updater.server.setSlow(location + InstallerDownload::installerName(), installer, 5, 300);
    QVERIFY(updater.load());
    // The three answers follow the order of events: the box after the download, the installer's
    // exit code 0, and the box after the installation.
    updater.desktop.answerMessage(QMessageBox::Ok);
    updater.desktop.answerRun(0);
    updater.desktop.answerMessage(QMessageBox::Ok);
    bool disabledWhileDownloading = true;
    // They start empty, so the comparisons below fail if the timer does not fire during the
    // download.
    QString timeWhileDownloading, statusWhileDownloading;
    // At 1200 ms one second has been counted and the second has not, while the body of about 1500
    // ms is still arriving. That is why the label is expected to read exactly 1.
    QTimer::singleShot(1200, [&] {
        disabledWhileDownloading = !updater.ui().Command1->isEnabled();
        timeWhileDownloading = updater.form->panel(2)->text();
        statusWhileDownloading = updater.form->panel(1)->text();
    });

    // Starts at the failing value, so the check passes only if the hook really ran and found both
    // buttons disabled.
    bool buttonsEnabledWhileInstalling = true;
    updater.desktop.duringRun = [&] {
        buttonsEnabledWhileInstalling = updater.ui().Command1->isEnabled() || updater.ui().Command2->isEnabled();
    };

    updater.ui().Command1->click();

    QVERIFY(disabledWhileDownloading);
    QVERIFY(!buttonsEnabledWhileInstalling);
    QCOMPARE(timeWhileDownloading, QStringLiteral("Download Time: 1 Segundos"));
    QVERIFY2(statusWhileDownloading.startsWith("Status: Recibiendo "), qPrintable(statusWhileDownloading));
    QCOMPARE(updater.desktop.problems(), QStringList());
    QCOMPARE(updater.texts(), (QStringList { "Descarga Completada!", "Nueva versión instalada" }));
    QCOMPARE(updater.desktop.messages()[1].title, QStringLiteral("Versión 1.0.6 instalada."));
    QCOMPARE(updater.desktop.messages()[1].icon, QMessageBox::Information);
    QCOMPARE(updater.ui().ProgressBar1->value(), 3);

    const QList<Shown> &shown = updater.desktop.shown;
    // The five entries are the download message, the run, the installed message, the start of the
    // program and the end; the indexes below rely on this order.
    QCOMPARE(shown.size(), 5);
    QCOMPARE(shown[1].kind, Shown::Kind::Run);
    QCOMPARE(shown[1].window, Desktop::Window::Hidden);
    QCOMPARE(shown[1].workingFolder, updater.folder.path());
    QCOMPARE(QFileInfo(shown[1].program).fileName(), InstallerDownload::installerName());
    // The installer is run from outside the program folder, and its file no longer exists once the
    // update is over.
    QVERIFY(!shown[1].program.startsWith(updater.folder.path()));
    QVERIFY(!QFileInfo::exists(shown[1].program));
    // The file run is the one verified, executable, in a folder no one else can write to.
    QCOMPARE(updater.desktop.ranBytes, installer);
    QVERIFY(updater.desktop.ranPermissions & QFileDevice::ExeOwner);
    // The mask picks the six group and other bits, and none of them may be set on the folder.
    QCOMPARE(updater.desktop.ranFolderPermissions
            & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                | QFileDevice::WriteOther | QFileDevice::ExeOther),
        QFileDevice::Permissions());
    // Under the user's runtime folder, in a folder of its own that is gone afterwards.
    QCOMPARE(QFileInfo(QFileInfo(shown[1].program).absolutePath()).absolutePath(), updater.runtime);
    QCOMPARE(QDir(updater.runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(shown[3].kind, Shown::Kind::Start);
    QCOMPARE(shown[3].program, inFolder(updater.folder.path(), executableName("vorna")));
    QCOMPARE(shown[3].window, Desktop::Window::Normal);
    QCOMPARE(shown[4].kind, Shown::Kind::End);
}

void TestUpdater::yesRefusesUnverifiedInstaller_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // Used by the rows in which a signature was fetched and then failed its check. With a missing
    // signature the transfer itself fails, so that row expects the transfer error.
    const QString refused
        = QStringLiteral("No se ha iniciado el instalador descargado porque su firma no es válida: %1.");
    QTest::newRow("tampered installer") << "tampered" << refused.arg("la firma no corresponde al archivo");
    QTest::newRow("signature of another key") << "other" << refused.arg("el archivo se firmó con otra clave");
    QTest::newRow("no key configured") << "nokey" << refused.arg("no hay ninguna clave del editor configurada");
    QTest::newRow("malformed signature") << "malformed" << refused.arg("el archivo de firma está mal formado");
    QTest::newRow("missing signature") << "missing" << transferError;
}

void TestUpdater::yesRefusesUnverifiedInstaller()
{
    QFETCH(QString, kind);
    // A misspelt kind would pass through the branches below unchanged and serve a valid installer,
    // so it is stopped here.
    QVERIFY2(QStringList({ "other", "malformed", "missing", "tampered", "nokey" }).contains(kind), "unknown kind");
    QFETCH(QString, message);
    Publisher publisher;
    Updater updater;
    // The empty key is written to the settings file, so the build's default key cannot step in.
    updater.configure(updater.server.url(location), kind == "nokey" ? QString() : publisher.publicKey());
    QByteArray signature = publisher.sign(installer);
    // This signature is well formed and fits the bytes; only the key that made it differs from the
    // configured one.
    if (kind == "other")
        signature = test::SigningKey().sign(installer);
    else if (kind == "malformed")
        signature = signature.left(signature.size() / 2);
    else if (kind == "missing")
        signature = QByteArray();
    QByteArray served = installer;
    // The middle is byte 7200, the start of the 151st copy of the script, where a '#' becomes 'X'.
    // The length stays the same, so only the signature check can notice the change.
    if (kind == "tampered")
        served[served.size() / 2] = 'X';
    updater.serve(served, signature);
    QVERIFY(updater.load());
    // The download message appears only after both files have arrived. Without a signature there
    // is just the transfer error to answer; the other kinds show the download message and then the
    // refusal.
    if (kind != "missing")
        updater.desktop.answerMessage(QMessageBox::Ok);
    updater.desktop.answerMessage(QMessageBox::Ok);

    updater.ui().Command1->click();

    QCOMPARE(updater.texts().last(), message);
    QCOMPARE(updater.desktop.messages().last().title, QStringLiteral("Actualización"));
    // Runs count as programs started too, so an empty list covers both the installer and the
    // program.
    QVERIFY(updater.desktop.programsStarted().isEmpty());
    // An invalid signature leaves the updater open for another try, unlike a signed release that
    // must not be run, which starts the program and ends.
    QVERIFY(!updater.desktop.ended());
    QVERIFY(updater.ui().Command1->isEnabled());
    QVERIFY(!QFileInfo::exists(updater.folder.file(InstallerDownload::installerName())));
}

void TestUpdater::failingInstallerStartsTheProgramAsItWas_data()
{
    QTest::addColumn<std::optional<int>>("exitCode");
    QTest::newRow("exit code 1") << std::optional<int>(1);
    // The empty optional is no exit code at all, and it must be treated like a failing one.
    QTest::newRow("did not end normally") << std::optional<int>();
}

void TestUpdater::failingInstallerStartsTheProgramAsItWas()
{
    QFETCH(std::optional<int>, exitCode);
    Publisher publisher;
    Updater updater;
    updater.configure(updater.server.url(location), publisher.publicKey());
    updater.serve(installer, publisher.sign(installer));
    QVERIFY(updater.load());
    updater.desktop.answerMessage(QMessageBox::Ok);
    updater.desktop.answerRun(exitCode);
    updater.desktop.answerMessage(QMessageBox::Ok);

    updater.ui().Command1->click();

    QCOMPARE(updater.texts(),
        (QStringList { "Descarga Completada!",
            "La instalación de la nueva versión ha fallado; se inicia el programa tal como estaba." }));
    // The two are the installer that failed and then the program itself.
    QCOMPARE(updater.desktop.programsStarted().size(), 2);
    QCOMPARE(updater.desktop.programsStarted().last(), inFolder(updater.folder.path(), executableName("vorna")));
    QVERIFY(updater.desktop.ended());
}

void TestUpdater::downloadTimeDoesNotOverflow()
{
    Updater updater;
    QVERIFY(updater.load());
    // The timer's handler is called directly, so no real seconds pass. Loading has not started the
    // timer, and the count goes from 0 to 3.
    for (int i = 0; i < 3; ++i)
        updater.form->Timer2_Timer();
    QCOMPARE(updater.form->panel(2)->text(), QStringLiteral("Download Time: 3 Segundos"));
    // 3 + 40000 would be 40003, beyond 32767, the largest signed 16-bit value. The count must stay
    // at that limit and neither wrap round nor fail.
    for (int i = 0; i < 40000; ++i)
        updater.form->Timer2_Timer();
    QCOMPARE(updater.form->panel(2)->text(), QStringLiteral("Download Time: 32767 Segundos"));
}

void TestUpdater::closingDuringDownloadStartsNothing()
{
    Updater updater;
    updater.configure(updater.server.url(location), test::SigningKey().publicKeyText());
    updater.server.setStalling(location + InstallerDownload::installerName(), installer);
    QVERIFY(updater.load());
    // Set before the click, which does not return until the transfer ends. 300 ms is well within
    // the stall timeout of 2000 ms, so it is the closing that ends the transfer, and no error box
    // may follow.
    QTimer::singleShot(300, [&] { updater.form->close(); });
    updater.ui().Command1->click();
    QCOMPARE(updater.desktop.programsStarted(), QStringList());
    QVERIFY(updater.desktop.messages().isEmpty());
    QVERIFY(updater.desktop.ended());
}

// In these rows the signature itself is valid; what is refused is its trusted comment, held
// against the offered version, the running version 1.0.5 and the installer's name.
void TestUpdater::refusesSignedReleaseItMustNotRun_data()
{
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<QByteArray>("trustedComment");
    QTest::addColumn<QString>("reason");
    // The genuine, properly signed installer of an older release, under an update.upd that
    // claims a newer version.
    QTest::newRow("replayed old installer under a newer update.upd")
        << QByteArray("1.0.7") << QByteArray("Vorna 1.0.4 update_vorna")
        << "su firma es de la versión 1.0.4, pero el fichero de actualización anuncia la versión 1.0.7";
    QTest::newRow("older release without the rollback mark")
        << QByteArray("1.0.4") << QByteArray("Vorna 1.0.4 update_vorna")
        << "la versión 1.0.4 es anterior a la instalada, 1.0.5, y el editor no la ha publicado como vuelta atrás";
    // The mark after "rollback" is the highest version that may go back. Here it is 1.0.4, below
    // the running 1.0.5, so the offer does not apply.
    QTest::newRow("rollback that does not reach the running version")
        << QByteArray("1.0.3") << QByteArray("Vorna 1.0.3 update_vorna rollback 1.0.4")
        << "la versión 1.0.3 es anterior a la instalada, 1.0.5, y el editor la ha publicado como vuelta atrás solo "
           "hasta la versión 1.0.4";
    // A signature of another file of the publisher, moved beside these bytes.
    QTest::newRow("moved signature") << QByteArray("1.0.6") << QByteArray("Vorna 1.0.6 limpieza.sh")
                                     << "su firma es del archivo \"limpieza.sh\", no del instalador \"update_vorna\"";
    // The version matches the offer, but the comment has no file name, so it cannot show which
    // file was signed.
    QTest::newRow("the old form of the trusted comment") << QByteArray(
        "1.0.6") << QByteArray("Vorna 1.0.6") << "su firma no indica la versión en la forma en que la firma el editor";
}

void TestUpdater::refusesSignedReleaseItMustNotRun()
{
    QFETCH(QByteArray, offered);
    QFETCH(QByteArray, trustedComment);
    QFETCH(QString, reason);
    Publisher publisher;
    // The offered version goes into update.upd only; the signed one travels in the trusted
    // comment, so the two can disagree.
    Updater updater("Vorna\r\n" + offered + "\r\nvorna\r\nupdate\r\n");
    updater.configure(updater.server.url(location), publisher.publicKey());
    updater.serve(installer, publisher.sign(installer, trustedComment));
    QVERIFY(updater.load());
    updater.desktop.answerMessage(QMessageBox::Ok);
    updater.desktop.answerMessage(QMessageBox::Ok);

    updater.ui().Command1->click();

    QCOMPARE(updater.desktop.problems(), QStringList());
    QCOMPARE(updater.texts(), (QStringList { "Descarga Completada!", notRun.arg(reason) }));
    QCOMPARE(updater.desktop.messages().last().title, QStringLiteral("Actualización"));
    // Nothing is run; the program as it is starts again and the updater ends.
    const QList<Shown> &shown = updater.desktop.shown;
    // Two messages, the start of the program and the end. No run stands between them.
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[2].kind, Shown::Kind::Start);
    QCOMPARE(shown[2].program, inFolder(updater.folder.path(), executableName("vorna")));
    QCOMPARE(shown[2].window, Desktop::Window::Normal);
    QCOMPARE(shown[3].kind, Shown::Kind::End);
    // Only runProgram fills ranBytes, so a null array shows that the installer was not run.
    QVERIFY(updater.desktop.ranBytes.isNull());
    QCOMPARE(QDir(updater.runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestUpdater::installsDeliberateRollback()
{
    Publisher publisher;
    Updater updater("Vorna\r\n1.0.4\r\nvorna\r\nupdate\r\n");
    updater.configure(updater.server.url(location), publisher.publicKey());
    // 1.0.4 is older than the running 1.0.5, but the signed mark reaches 1.0.5, so this step back
    // is allowed. With a mark of 1.0.4 it would be refused.
    updater.serve(installer, publisher.sign(installer, "Vorna 1.0.4 update_vorna rollback 1.0.5"));
    QVERIFY(updater.load());
    updater.desktop.answerMessage(QMessageBox::Ok);
    updater.desktop.answerRun(0);
    updater.desktop.answerMessage(QMessageBox::Ok);

    updater.ui().Command1->click();

    QCOMPARE(updater.desktop.problems(), QStringList());
    QCOMPARE(updater.texts(), (QStringList { "Descarga Completada!", "Nueva versión instalada" }));
    QCOMPARE(updater.desktop.messages().last().title, QStringLiteral("Versión 1.0.4 instalada."));
    QCOMPARE(updater.desktop.ranBytes, installer);
    QCOMPARE(updater.desktop.programsStarted().last(), inFolder(updater.folder.path(), executableName("vorna")));
    QVERIFY(updater.desktop.ended());
}

void TestUpdater::slowServerEndsAtTheRateFloor()
{
    Updater updater;
    updater.configure(updater.server.url(location), test::SigningKey().publicKeyText());
    // One byte every 400 ms: never stalled, always far below the floor.
    updater.server.setSlow(location + InstallerDownload::installerName(), installer.left(40), 40, 400);
    QVERIFY(updater.load());
    updater.form->installerLimits.minimumRate = 1000;
    updater.form->installerLimits.rateGrace = 1500;
    updater.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(updater.form.get()));
    updater.desktop.answerMessage(QMessageBox::Ok);

    // The window repaints while the transfer runs, and a click on No is not taken meanwhile.
    PaintCounter counter;
    updater.form->panel(2)->installEventFilter(&counter);
    QTimer::singleShot(1100, [&] { QTest::mouseClick(updater.ui().Command2, Qt::LeftButton); });

    QElapsedTimer clock;
    clock.start();
    updater.ui().Command1->click();
    const qint64 elapsed = clock.elapsed();

    QVERIFY2(elapsed >= 1400 && elapsed < 5000, qPrintable(QString::number(elapsed)));
    QVERIFY2(counter.paints >= 1, qPrintable(QString::number(counter.paints)));
    QCOMPARE(updater.texts(), QStringList { transferError });
    QVERIFY(updater.desktop.programsStarted().isEmpty());
    QVERIFY(!updater.desktop.ended());
    QVERIFY(updater.ui().Command1->isEnabled());
    QVERIFY(!updater.form->Inet1.StillExecuting());
}

void TestUpdater::closeCancelsSlowDownloadAndRemovesIt()
{
    Updater updater;
    updater.configure(updater.server.url(location), test::SigningKey().publicKeyText());
    // A byte every 300 ms of a 30 s download.
    updater.server.setSlow(location + InstallerDownload::installerName(), installer.left(100), 100, 300);
    QVERIFY(updater.load());
    updater.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(updater.form.get()));
    QStringList duringDownload;
    // The folder is listed just before closing. Finding one entry there gives the empty list at
    // the end its meaning: the download's folder was made and then removed.
    QTimer::singleShot(1500, [&] {
        duringDownload = QDir(updater.runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        updater.form->close();
    });

    QElapsedTimer clock;
    clock.start();
    updater.ui().Command1->click();

    // Closing comes at 1500 ms, so a return within 4 seconds shows that the transfer was cancelled
    // and not waited for.
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(duringDownload.size(), 1);
    QVERIFY(!updater.form->isVisible());
    QVERIFY(!updater.form->Inet1.StillExecuting());
    // No message, nothing started, the program ended, the download and its folder gone.
    QCOMPARE(updater.desktop.shown.size(), 1);
    QCOMPARE(updater.desktop.shown[0].kind, Shown::Kind::End);
    QCOMPARE(QDir(updater.runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!QFileInfo::exists(updater.folder.file(InstallerDownload::installerName())));
}

namespace {

// A file system that does not run programs (tmpfs mounted noexec) at a path, while it lives.
struct NoExecMount
{
    QString path;
    bool mounted = false;
    // Mounts over the path if that is possible and records the outcome in mounted, which the tests
    // check before going on. The folder is created first because a mount needs an existing one.
    explicit NoExecMount(const QString &at)
        : path(at)
    {
        QDir().mkpath(path);
        // Mounting needs root; for other users mounted stays false and the test is skipped.
        if (geteuid() != 0)
            return;
        QProcess mount;
        mount.start("mount", { "-t", "tmpfs", "-o", "noexec,size=16m,mode=0700", "tmpfs", path });
        // A mount command that hangs for 10 seconds, crashes or returns an error counts as not
        // mounted.
        mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    }
    // Unmounts only what was mounted here. The object has to be declared after the Updater, so
    // that it is destroyed first and the temporary folder can be deleted with nothing mounted in
    // it.
    ~NoExecMount()
    {
        if (mounted)
            QProcess::execute("umount", { path });
    }
};

} // namespace

void TestUpdater::noexecRuntimeFolderFallsBackToCache()
{
    Publisher publisher;
    Updater updater;
    // Mounted after the Updater has made the runtime folder, and before the click that looks for a
    // folder to use.
    const NoExecMount noexec(updater.runtime);
    if (!noexec.mounted)
        QSKIP("mounting a file system is not allowed here");
    updater.configure(updater.server.url(location), publisher.publicKey());
    updater.serve(installer, publisher.sign(installer));
    QVERIFY(updater.load());
    updater.desktop.answerMessage(QMessageBox::Ok);
    updater.desktop.answerRun(0);
    updater.desktop.answerMessage(QMessageBox::Ok);

    updater.ui().Command1->click();

    QCOMPARE(updater.texts(), (QStringList { "Descarga Completada!", "Nueva versión instalada" }));
    const QString ran = updater.desktop.shown[1].program;
    // Two steps up from the installer, past its own folder, is the base that was chosen: the
    // cache, since programs cannot run from the first base.
    QCOMPARE(QFileInfo(QFileInfo(ran).absolutePath()).absolutePath(), updater.cache);
    QCOMPARE(QFileInfo(updater.cache).permissions()
            & (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup),
        QFileDevice::Permissions());
    // Trying the runtime folder must leave nothing behind in it.
    QCOMPARE(QDir(updater.runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestUpdater::noFolderThatRunsProgramsDownloadsNothing()
{
    Updater updater;
    // Both bases refuse to run programs, which leaves the updater no folder to fall back to.
    const NoExecMount runtime(updater.runtime), cache(updater.cache);
    if (!runtime.mounted || !cache.mounted)
        QSKIP("mounting a file system is not allowed here");
    updater.configure(updater.server.url(location), test::SigningKey().publicKeyText());
    QVERIFY(updater.load());
    updater.desktop.answerMessage(QMessageBox::Ok);

    updater.ui().Command1->click();

    // One reason is made for each base, in the order tried. The arg() call with two arguments then
    // fills %1 and %2 in one pass, so a percent sign in a path is not taken for a marker.
    const QString why = QStringLiteral("en %1 su sistema de archivos no permite ejecutar programas");
    QCOMPARE(updater.texts(),
        QStringList { QStringLiteral("No se ha descargado el instalador porque no hay ninguna carpeta privada desde la "
                                     "que se pueda ejecutar: %1; %2.")
                          .arg(why.arg(updater.runtime), why.arg(updater.cache)) });
    // The folder is settled before the first request, so the server must not have been asked for
    // anything.
    QCOMPARE(updater.server.requests(), QStringList());
    QVERIFY(updater.desktop.programsStarted().isEmpty());
    QVERIFY(!updater.desktop.ended());
    QVERIFY(updater.ui().Command1->isEnabled());
}

// The form is a widget, so these tests need the full application object that the guiless variant
// does not make.
QTEST_MAIN(TestUpdater)
#include "TestUpdater.moc"
