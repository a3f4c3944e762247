// From the catalogue's check to the new catalogue: the publishing script's output served on
// 127.0.0.1, the check of the running version, the updater's download, verification and run of
// the real installer, and the new build's catalogue as the program started.
#include "Actualizacion/Form1.h"
#include "common/Inet.h"
#include "common/ProgramFolder.h"
#include "common/QtDesktop.h"
#include "common/UpdateLocation.h"
#include "common/VersionText.h"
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

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void updatesToThePublishedVersion();
};

void TestEndToEnd::updatesToThePublishedVersion()
{
    const QDir work(qEnvironmentVariable("VORNA_PUBLISHED_WORK"));
    const QString published = work.filePath("published");
    const QString newProgram = work.filePath("build/program");
    QVERIFY2(QFileInfo::exists(published + "/update.upd"), "the publishing step did not run");
    const QStringList offered = QString::fromLatin1(test::readAll(published + "/update.upd")).split("\r\n");
    QVERIFY(offered.value(1) != versionText());

    // The installation of the running version, with the user's own files in it.
    test::ProgramFolderFixture folder;
    copyFolder(test::ProgramFolderFixture::builtProgramFolder(), folder.path());
    const qint64 film = folder.addFilm({ { "titulo", "Nosferatu" }, { "clave", 7 } });
    test::HttpServer server;
    server.serveFolder("/tolvPLUS/Update_vorna/", published);
    const QByteArray settings = "[Update]\nLocation=" + server.url("/tolvPLUS/Update_vorna/").toLatin1()
        + "\nPublicKey=" + test::readAll(work.filePath("key.pub")).split('\n').value(1) + "\n";
    const QMap<QString, QByteArray> userFiles { { "UPDATE.INI", settings }, { "PELICULAS.INI", "\"\"\r\n" },
        { "Nosferatu.int", "an exchange file" }, { "Peliculas.TXT", "a listing" } };
    for (auto it = userFiles.begin(); it != userFiles.end(); ++it)
        test::writeAll(folder.file(it.key()), it.value());
    const QByteArray oldCatalogue = test::readAll(folder.file(executableName("vorna")));

    // The catalogue of the running version checks and hands over.
    RunningDesktop catalogue(folder.path());
    Inet catalogueTransfer;
    UpdateCheck check(catalogue, catalogueTransfer, [](const QString &) {});
    check.Comprueba_Version(UpdateLocation::read(folder.path()).url("update.upd"));
    QCOMPARE(catalogue.programsStarted(), QStringList { inFolder(folder.path(), executableName("update")) });
    QVERIFY(catalogue.ended());

    // The updater: Yes, then the two reports.
    RunningDesktop desktop(folder.path());
    desktop.answerMessage(QMessageBox::Ok);
    desktop.answerRun(0);
    desktop.answerMessage(QMessageBox::Ok);
    updater::Form1 form(desktop);
    QVERIFY(form.Form_Load());
    form.findChild<QPushButton *>("Command1")->click();

    QCOMPARE(desktop.problems(), QStringList());
    QStringList texts;
    for (const MessageBox &box : desktop.messages())
        texts << box.text;
    QCOMPARE(texts, (QStringList { "Descarga Completada!", "Nueva versión instalada" }));
    QCOMPARE(desktop.messages().last().title, "Versión " + offered.value(1) + " instalada.");
    const QString started = inFolder(folder.path(), executableName("vorna"));
    QCOMPARE(desktop.programsStarted().last(), started);
    QVERIFY(desktop.ended());

    // What is started is the new build's catalogue; the user's files are as they were.
    QCOMPARE(test::readAll(started), test::readAll(newProgram + "/" + executableName("vorna")));
    QVERIFY(test::readAll(started) != oldCatalogue);
    QVERIFY(QFileInfo(started).isExecutable());
    QCOMPARE(test::readAll(folder.file(executableName("update"))),
        test::readAll(newProgram + "/" + executableName("update")));
    QCOMPARE(folder.column("SELECT clave FROM Peliculas WHERE titulo = 'Nosferatu'"), QVariantList { qlonglong(7) });
    Q_UNUSED(film);
    for (auto it = userFiles.begin(); it != userFiles.end(); ++it)
        QCOMPARE(test::readAll(folder.file(it.key())), it.value());
    QCOMPARE(QDir(folder.path()).entryList({ ".vorna-install*" }, QDir::AllEntries | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestEndToEnd)
#include "TestEndToEnd.moc"
