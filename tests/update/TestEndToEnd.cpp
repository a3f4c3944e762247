// From the catalogue's check to the new catalogue: the publishing script's output served on
// 127.0.0.1, the check of the running version, the updater's download, verification and run of
// the real installer, and the new build's catalogue as the program started. Then the same real,
// signed installer replayed where it must not install.
#include "Actualizacion/Form1.h"
#include "common/core/ProgramFolder.h"
#include "common/core/VersionText.h"
#include "common/desktop/QtDesktop.h"
#include "common/update/Inet.h"
#include "common/update/UpdateLocation.h"
#include "tests/support/HttpServer.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/update/Signing.h"
#include "vorna/update/UpdateCheck.h"

#include <QDirIterator>
#include <QPushButton>
#include <QtTest>

using namespace vorna;

namespace {

// Boxes are answered by the test; programs that are run really run.
class RunningDesktop : public test::ScriptedDesktop
{
public:
    using ScriptedDesktop::ScriptedDesktop;

    std::optional<int> runProgram(const QString &path, Window window, const QString &workingFolder) override
    {
        ScriptedDesktop::runProgram(path, window, workingFolder);
        return QtDesktop().runProgram(path, window, workingFolder);
    }
};

void copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

const QString location = QStringLiteral("/tolvPLUS/Update_vorna/");

// An installation of the running version with the user's own files in it, and the update
// location serving one published folder.
struct Installation
{
    QDir work { qEnvironmentVariable("VORNA_PUBLISHED_WORK") };
    test::ProgramFolderFixture folder;
    test::HttpServer server;
    QByteArray oldCatalogue;
    const QByteArray userReport = "# the user's own report template\ntitle: Mis películas\n";
    QMap<QString, QByteArray> userFiles;

    explicit Installation(const QString &published)
    {
        copyFolder(test::ProgramFolderFixture::builtProgramFolder(), folder.path());
        server.serveFolder(location, work.filePath(published));
        const QByteArray settings = "[Update]\nLocation=" + server.url(location).toLatin1()
            + "\nPublicKey=" + test::readAll(work.filePath("key.pub")).split('\n').value(1) + "\n";
        userFiles = { { "UPDATE.INI", settings }, { "PELICULAS.INI", "\"\"\r\n" },
            { "Nosferatu.int", "an exchange file" }, { "Peliculas.TXT", "a listing" }, { "listado.rpt", userReport } };
        for (auto it = userFiles.begin(); it != userFiles.end(); ++it)
            test::writeAll(folder.file(it.key()), it.value());
        oldCatalogue = test::readAll(folder.file(executableName("vorna")));
    }

    QString offered(const QString &published) const
    {
        return QString::fromLatin1(test::readAll(work.filePath(published + "/update.upd"))).split("\r\n").value(1);
    }

    // The catalogue of the running version checks and hands over.
    void checkHandsOver()
    {
        RunningDesktop catalogue(folder.path());
        Inet catalogueTransfer;
        UpdateCheck check(catalogue, catalogueTransfer, [](const QString &) {});
        check.Comprueba_Version(UpdateLocation::read(folder.path()).url("update.upd"));
        QCOMPARE(catalogue.programsStarted(), QStringList { inFolder(folder.path(), executableName("update")) });
        QVERIFY(catalogue.ended());
    }
};

QStringList texts(const test::ScriptedDesktop &desktop)
{
    QStringList texts;
    for (const MessageBox &box : desktop.messages())
        texts << box.text;
    return texts;
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void updatesToThePublishedVersion();
    void refusesReplayedInstaller_data();
    void refusesReplayedInstaller();
    void installsDeliberateRollback();

private:
    QTemporaryDir m_runtime;
};

void TestEndToEnd::initTestCase()
{
    QVERIFY2(QFileInfo::exists(QDir(qEnvironmentVariable("VORNA_PUBLISHED_WORK")).filePath("published/update.upd")),
        "the publishing step did not run");
    // The user's runtime folder, where the installer's private folder is made.
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestEndToEnd::updatesToThePublishedVersion()
{
    Installation installation("published");
    const QString offered = installation.offered("published");
    QVERIFY(offered != versionText());
    const test::ProgramFolderFixture &folder = installation.folder;
    const QString newProgram = installation.work.filePath("build/program");
    const qint64 film = folder.addFilm({ { "titulo", "Nosferatu" }, { "clave", 7 } });
    installation.checkHandsOver();

    // The updater: Yes, then the two reports.
    RunningDesktop desktop(folder.path());
    desktop.answerMessage(QMessageBox::Ok);
    desktop.answerRun(0);
    desktop.answerMessage(QMessageBox::Ok);
    updater::Form1 form(desktop);
    QCOMPARE(form.installerFolderBases.value(0), m_runtime.path());
    QVERIFY(form.Form_Load());
    form.findChild<QPushButton *>("Command1")->click();

    QCOMPARE(desktop.problems(), QStringList());
    QCOMPARE(texts(desktop), (QStringList { "Descarga Completada!", "Nueva versión instalada" }));
    QCOMPARE(desktop.messages().last().title, "Versión " + offered + " instalada.");
    // Run from a private folder under the user's runtime folder, gone afterwards.
    QCOMPARE(QFileInfo(QFileInfo(desktop.shown[1].program).absolutePath()).absolutePath(), m_runtime.path());
    QCOMPARE(QDir(m_runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    const QString started = inFolder(folder.path(), executableName("vorna"));
    QCOMPARE(desktop.programsStarted().last(), started);
    QVERIFY(desktop.ended());

    // What is started is the new build's catalogue; the user's files are as they were.
    QCOMPARE(test::readAll(started), test::readAll(newProgram + "/" + executableName("vorna")));
    QVERIFY(test::readAll(started) != installation.oldCatalogue);
    QVERIFY(QFileInfo(started).isExecutable());
    QCOMPARE(test::readAll(folder.file(executableName("update"))),
        test::readAll(newProgram + "/" + executableName("update")));
    QCOMPARE(folder.column("SELECT clave FROM Peliculas WHERE titulo = 'Nosferatu'"), QVariantList { qlonglong(7) });
    Q_UNUSED(film);
    for (auto it = installation.userFiles.begin(); it != installation.userFiles.end(); ++it)
        QCOMPARE(test::readAll(folder.file(it.key())), it.value());
    // The user's changed report template stays; the new one is put beside it.
    QCOMPARE(test::readAll(folder.file("listado.rpt.nuevo")), test::readAll(newProgram + "/listado.rpt"));
    QCOMPARE(
        QDir(folder.path()).entryList({ ".vorna-install*", "*.new" }, QDir::AllEntries | QDir::Hidden), QStringList());
}

void TestEndToEnd::refusesReplayedInstaller_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("newerDescription");
    QTest::addColumn<QString>("reason");
    // The genuine installer that the publisher signed, under an update.upd that claims more.
    QTest::newRow("under an update.upd offering a newer version")
        << QString() << true << "su firma es de la versión %1, pero el fichero de actualización anuncia la versión %2";
    // A genuine older release offered to a newer installation.
    QTest::newRow("older than the installed version")
        << "%2" << false
        << "la versión %1 es anterior a la instalada, %2, y el editor no la ha publicado como vuelta atrás";
}

void TestEndToEnd::refusesReplayedInstaller()
{
    QFETCH(QString, running);
    QFETCH(bool, newerDescription);
    QFETCH(QString, reason);
    Installation installation("published");
    const QString signedVersion = installation.offered("published");
    const QString newer = signedVersion.left(signedVersion.lastIndexOf('.') + 1)
        + QString::number(signedVersion.mid(signedVersion.lastIndexOf('.') + 1).toInt() + 1);
    if (newerDescription)
        installation.server.setFile(
            location + "update.upd", "Vorna\r\n" + newer.toLatin1() + "\r\nvorna\r\nupdate\r\n");
    installation.checkHandsOver();

    RunningDesktop desktop(installation.folder.path());
    desktop.answerMessage(QMessageBox::Ok);
    desktop.answerMessage(QMessageBox::Ok);
    updater::Form1 form(desktop);
    if (!running.isEmpty())
        form.runningVersion = newer;
    QVERIFY(form.Form_Load());
    form.findChild<QPushButton *>("Command1")->click();

    QCOMPARE(desktop.problems(), QStringList());
    QCOMPARE(texts(desktop),
        (QStringList { "Descarga Completada!",
            "No se ha ejecutado el instalador descargado: " + reason.arg(signedVersion, newer)
                + ". Se inicia el programa tal como estaba." }));
    // Nothing was run: the old catalogue is started, unchanged, and the updater ends.
    for (const test::Shown &shown : desktop.shown)
        QVERIFY(shown.kind != test::Shown::Kind::Run);
    const QString started = inFolder(installation.folder.path(), executableName("vorna"));
    QCOMPARE(desktop.programsStarted(), QStringList { started });
    QVERIFY(desktop.ended());
    QCOMPARE(test::readAll(started), installation.oldCatalogue);
    QCOMPARE(test::readAll(installation.folder.file("listado.rpt")), installation.userReport);
    QVERIFY(!QFileInfo::exists(installation.folder.file("listado.rpt.nuevo")));
}

void TestEndToEnd::installsDeliberateRollback()
{
    // The same build signed as a rollback for installations up to the version after it.
    Installation installation("rollback");
    const QString signedVersion = installation.offered("rollback");
    const QString newer = signedVersion.left(signedVersion.lastIndexOf('.') + 1)
        + QString::number(signedVersion.mid(signedVersion.lastIndexOf('.') + 1).toInt() + 1);
    installation.checkHandsOver();

    RunningDesktop desktop(installation.folder.path());
    desktop.answerMessage(QMessageBox::Ok);
    desktop.answerRun(0);
    desktop.answerMessage(QMessageBox::Ok);
    updater::Form1 form(desktop);
    form.runningVersion = newer;
    QVERIFY(form.Form_Load());
    form.findChild<QPushButton *>("Command1")->click();

    QCOMPARE(desktop.problems(), QStringList());
    QCOMPARE(texts(desktop), (QStringList { "Descarga Completada!", "Nueva versión instalada" }));
    QCOMPARE(desktop.messages().last().title, "Versión " + signedVersion + " instalada.");
    const QString started = inFolder(installation.folder.path(), executableName("vorna"));
    QCOMPARE(
        test::readAll(started), test::readAll(installation.work.filePath("build/program/" + executableName("vorna"))));
}

QTEST_MAIN(TestEndToEnd)
#include "TestEndToEnd.moc"
