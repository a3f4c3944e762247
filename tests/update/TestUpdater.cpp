// The updater's window, driven through the desktop layer against a real HTTP server on 127.0.0.1.
#include "Actualizacion/Form1.h"
#include "Actualizacion/InstallerDownload.h"
#include "common/ProgramFolder.h"
#include "tests/support/HttpServer.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/update/Signing.h"

#include "ui_Form1.h"

#include <QFileInfo>
#include <QLabel>
#include <QtTest>

using namespace vorna;
using vorna::test::HttpServer;
using vorna::test::Shown;

namespace {

const QString transferError
    = QStringLiteral("An error has occured in the file transfer or write.  Please try again later.");
const QString location = QStringLiteral("/tolvPLUS/Update_vorna/");
const QByteArray installer = QByteArray("#!/bin/sh\n# the installer of Vorna 1.0.6\nexit 0\n").repeated(300);

// Records what the installer looked like when it was run.
class InstallingDesktop : public test::ScriptedDesktop
{
public:
    using ScriptedDesktop::ScriptedDesktop;

    std::optional<int> runProgram(const QString &path, Window window, const QString &workingFolder) override
    {
        ranBytes = test::readAll(path);
        ranPermissions = QFileInfo(path).permissions();
        ranFolderPermissions = QFileInfo(QFileInfo(path).absolutePath()).permissions();
        if (duringRun)
            duringRun();
        return ScriptedDesktop::runProgram(path, window, workingFolder);
    }

    QByteArray ranBytes;
    QFileDevice::Permissions ranPermissions;
    QFileDevice::Permissions ranFolderPermissions;
    std::function<void()> duringRun;
};

struct Updater
{
    test::ProgramFolderFixture folder;
    InstallingDesktop desktop { folder.path() };
    HttpServer server;
    std::unique_ptr<updater::Form1> form;

    explicit Updater(const QByteArray &upd = "Vorna\r\n1.0.6\r\nvorna\r\nupdate\r\n")
    {
        if (!upd.isNull())
            test::writeAll(folder.file("update.upd"), upd);
    }
    void configure(const QString &url, const QString &publicKey)
    {
        test::writeAll(folder.file("UPDATE.INI"),
            "[Update]\nLocation=" + url.toLatin1() + "\nPublicKey=" + publicKey.toLatin1() + "\n");
    }
    void serve(const QByteArray &body, const QByteArray &signature)
    {
        server.setFile(location + InstallerDownload::installerName(), body);
        if (!signature.isNull())
            server.setFile(location + InstallerDownload::signatureName(), signature);
    }
    bool load()
    {
        form = std::make_unique<updater::Form1>(desktop);
        form->Inet1.setStallTimeout(2000);
        return form->Form_Load();
    }
    Ui::UpdaterForm1 &ui() { return form->ui(); }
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
    bool tool = test::MinisignTool::available() && test::MinisignTool::generate(keys.path());

    QString publicKey() const { return tool ? test::MinisignTool::publicKeyText(keys.path()) : key.publicKeyText(); }
    QByteArray sign(const QByteArray &content) const
    {
        if (!tool)
            return key.sign(content);
        const QString file = keys.filePath("update_vorna");
        test::writeAll(file, content);
        return test::MinisignTool::sign(keys.path(), file, { "-t", "Vorna 1.0.6" }).value_or(QByteArray());
    }
};

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void asksTheQuestion_data();
    void asksTheQuestion();
    void badDescriptionEndsAtStart_data();
    void badDescriptionEndsAtStart();
    void noStartsTheNamedProgram();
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
};

void TestUpdater::asksTheQuestion_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("version");
    QTest::newRow("Vorna 1.0.6") << QByteArray("Vorna") << QByteArray("1.0.6");
    QTest::newRow("accents and blanks") << QString::fromUtf8("Catálogo de películas ").toLocal8Bit()
                                        << QByteArray("2.0.0 ");
}

void TestUpdater::asksTheQuestion()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, version);
    Updater updater("" + name + "\r\n" + version + "\r\nvorna\r\nupdate\r\n");
    QVERIFY(updater.load());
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
    QVERIFY(!updater.form->Timer2.isActive());
    QVERIFY(updater.desktop.shown.isEmpty());
}

void TestUpdater::badDescriptionEndsAtStart_data()
{
    QTest::addColumn<QByteArray>("upd");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << QByteArray()
                             << QStringLiteral("The update cannot start: No se ha encontrado el archivo '%1'.");
    QTest::newRow("three lines") << QByteArray("Vorna\r\n1.0.6\r\nvorna\r\n")
                                 << QStringLiteral("The update description update.upd is incomplete; nothing was "
                                                   "updated.");
}

void TestUpdater::badDescriptionEndsAtStart()
{
    QFETCH(QByteArray, upd);
    QFETCH(QString, text);
    Updater updater(upd);
    QVERIFY(!updater.load());
    QCOMPARE(updater.texts(), QStringList { text.arg(updater.folder.file("update.upd")) });
    QCOMPARE(updater.desktop.messages().first().title, QStringLiteral("Actualización"));
    QCOMPARE(updater.desktop.messages().first().icon, QMessageBox::Information);
    QVERIFY(updater.desktop.programsStarted().isEmpty());
    QVERIFY(updater.desktop.ended());
}

void TestUpdater::noStartsTheNamedProgram()
{
    Updater updater("Vorna\r\n1.0.6\r\nvorna\r\nupdate\r\n");
    QVERIFY(updater.load());
    updater.ui().Command2->click();
    QCOMPARE(updater.desktop.shown.size(), 2);
    QCOMPARE(updater.desktop.shown[0].kind, Shown::Kind::Start);
    QCOMPARE(updater.desktop.shown[0].program, inFolder(updater.folder.path(), executableName("vorna")));
    QCOMPARE(updater.desktop.shown[0].window, Desktop::Window::Normal);
    QCOMPARE(updater.desktop.shown[1].kind, Shown::Kind::End);
}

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
    QCOMPARE(updater.texts(),
        QStringList { QStringLiteral("The program to start again, \"%1\", is not a file of the "
                                     "program folder; nothing was started.")
                          .arg(QString::fromLatin1(line3)) });
    QVERIFY(updater.desktop.programsStarted().isEmpty());
    QVERIFY(updater.desktop.ended());
}

void TestUpdater::yesWithoutConnection()
{
    Updater updater;
    updater.configure(HttpServer::unusedUrl(location), test::SigningKey().publicKeyText());
    QVERIFY(updater.load());
    updater.desktop.answerMessage(QMessageBox::Ok);
    updater.ui().Command1->click();

    QCOMPARE(updater.desktop.messages().size(), 1);
    const MessageBox box = updater.desktop.messages().first();
    QCOMPARE(box.text, transferError);
    QCOMPARE(box.title, QStringLiteral("Actualización"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(updater.ui().ProgressBar1->value(), 3);
    QVERIFY(!updater.form->Timer2.isActive());
    QVERIFY(updater.ui().Command1->isEnabled());
    QVERIFY(updater.desktop.programsStarted().isEmpty());
    QVERIFY(!updater.desktop.ended());
}

void TestUpdater::yesDownloadsVerifiesAndRunsInstaller()
{
    Publisher publisher;
    Updater updater;
    updater.configure(updater.server.url(location), publisher.publicKey());
    updater.serve({}, publisher.sign(installer));
    // The installer arrives over about 1.5 seconds, so that the window is seen while it waits.
    updater.server.setSlow(location + InstallerDownload::installerName(), installer, 5, 300);
    QVERIFY(updater.load());
    updater.desktop.answerMessage(QMessageBox::Ok);
    updater.desktop.answerRun(0);
    updater.desktop.answerMessage(QMessageBox::Ok);
    bool disabledWhileDownloading = true;
    QString timeWhileDownloading, statusWhileDownloading;
    QTimer::singleShot(1200, [&] {
        disabledWhileDownloading = !updater.ui().Command1->isEnabled();
        timeWhileDownloading = updater.form->panel(2)->text();
        statusWhileDownloading = updater.form->panel(1)->text();
    });

    bool buttonsEnabledWhileInstalling = true;
    updater.desktop.duringRun = [&] {
        buttonsEnabledWhileInstalling = updater.ui().Command1->isEnabled() || updater.ui().Command2->isEnabled();
    };

    updater.ui().Command1->click();

    QVERIFY(disabledWhileDownloading);
    QVERIFY(!buttonsEnabledWhileInstalling);
    QCOMPARE(timeWhileDownloading, QStringLiteral("Download Time: 1 Segundos"));
    QVERIFY2(statusWhileDownloading.startsWith("Status: Receiving "), qPrintable(statusWhileDownloading));
    QCOMPARE(updater.desktop.problems(), QStringList());
    QCOMPARE(updater.texts(), (QStringList { "Descarga Completada!", "Nueva versión instalada" }));
    QCOMPARE(updater.desktop.messages()[1].title, QStringLiteral("Versión 1.0.6 instalada."));
    QCOMPARE(updater.desktop.messages()[1].icon, QMessageBox::Information);
    QCOMPARE(updater.ui().ProgressBar1->value(), 3);

    const QList<Shown> &shown = updater.desktop.shown;
    QCOMPARE(shown.size(), 5);
    QCOMPARE(shown[1].kind, Shown::Kind::Run);
    QCOMPARE(shown[1].window, Desktop::Window::Hidden);
    QCOMPARE(shown[1].workingFolder, updater.folder.path());
    QCOMPARE(QFileInfo(shown[1].program).fileName(), InstallerDownload::installerName());
    QVERIFY(!shown[1].program.startsWith(updater.folder.path()));
    QVERIFY(!QFileInfo::exists(shown[1].program));
    // The file run is the one verified, executable, in a folder no one else can write to.
    QCOMPARE(updater.desktop.ranBytes, installer);
    QVERIFY(updater.desktop.ranPermissions & QFileDevice::ExeOwner);
    QCOMPARE(updater.desktop.ranFolderPermissions & (QFileDevice::WriteGroup | QFileDevice::WriteOther),
        QFileDevice::Permissions());
    QCOMPARE(shown[3].kind, Shown::Kind::Start);
    QCOMPARE(shown[3].program, inFolder(updater.folder.path(), executableName("vorna")));
    QCOMPARE(shown[3].window, Desktop::Window::Normal);
    QCOMPARE(shown[4].kind, Shown::Kind::End);
}

void TestUpdater::yesRefusesUnverifiedInstaller_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    const QString refused
        = QStringLiteral("The downloaded installer was not started because its signature is not valid: %1.");
    QTest::newRow("tampered installer") << "tampered" << refused.arg("the signature does not match the file");
    QTest::newRow("signature of another key") << "other" << refused.arg("the file was signed with another key");
    QTest::newRow("no key configured") << "nokey" << refused.arg("no publisher key is configured");
    QTest::newRow("malformed signature") << "malformed" << refused.arg("the signature file is malformed");
    QTest::newRow("missing signature") << "missing" << transferError;
}

void TestUpdater::yesRefusesUnverifiedInstaller()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    Publisher publisher;
    Updater updater;
    updater.configure(updater.server.url(location), kind == "nokey" ? QString() : publisher.publicKey());
    QByteArray signature = publisher.sign(installer);
    if (kind == "other")
        signature = test::SigningKey().sign(installer);
    else if (kind == "malformed")
        signature = signature.left(signature.size() / 2);
    else if (kind == "missing")
        signature = QByteArray();
    QByteArray served = installer;
    if (kind == "tampered")
        served[served.size() / 2] = 'X';
    updater.serve(served, signature);
    QVERIFY(updater.load());
    if (kind != "missing")
        updater.desktop.answerMessage(QMessageBox::Ok);
    updater.desktop.answerMessage(QMessageBox::Ok);

    updater.ui().Command1->click();

    QCOMPARE(updater.texts().last(), message);
    QCOMPARE(updater.desktop.messages().last().title, QStringLiteral("Actualización"));
    QVERIFY(updater.desktop.programsStarted().isEmpty());
    QVERIFY(!updater.desktop.ended());
    QVERIFY(updater.ui().Command1->isEnabled());
    QVERIFY(!QFileInfo::exists(updater.folder.file(InstallerDownload::installerName())));
}

void TestUpdater::failingInstallerStartsTheProgramAsItWas_data()
{
    QTest::addColumn<std::optional<int>>("exitCode");
    QTest::newRow("exit code 1") << std::optional<int>(1);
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
        (QStringList {
            "Descarga Completada!", "The installation of the new version failed; the program is started as it was." }));
    QCOMPARE(updater.desktop.programsStarted().size(), 2);
    QCOMPARE(updater.desktop.programsStarted().last(), inFolder(updater.folder.path(), executableName("vorna")));
    QVERIFY(updater.desktop.ended());
}

void TestUpdater::downloadTimeDoesNotOverflow()
{
    Updater updater;
    QVERIFY(updater.load());
    for (int i = 0; i < 3; ++i)
        updater.form->Timer2_Timer();
    QCOMPARE(updater.form->panel(2)->text(), QStringLiteral("Download Time: 3 Segundos"));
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
    QTimer::singleShot(300, [&] { updater.form->close(); });
    updater.ui().Command1->click();
    QVERIFY(updater.desktop.shown.isEmpty());
}

QTEST_MAIN(TestUpdater)
#include "TestUpdater.moc"
