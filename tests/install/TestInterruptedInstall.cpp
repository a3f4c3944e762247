// An update's install cut short: killed after each step of the installer in turn, the next start of
// either program finds the folder holding one version whole, nothing of the install left and the
// user's files as they were. A start leaves the record of a running installer alone, and takes
// from a record only what it names inside the folder. The installer syncs every file it renames
// into place and then its folder.
#include "common/core/InterruptedInstall.h"
#include "tests/support/FaultShim.h"
#include "tests/support/GuardedFifo.h"
#include "tests/support/Installers.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace vorna;
using namespace vorna::test;

namespace {

const QByteArray Old = "version 1.0.5";
const QByteArray New = "version 1.0.6";

Versions *versions = nullptr;

// A program folder of the old version with the user's own files in it.
struct Installation
{
    QTemporaryDir dir;
    QString folder = dir.filePath("programa");
    QMap<QString, QByteArray> userFiles { { "PELICULAS.INI", "\"mia.skn\"\r\n" }, { "UPDATE.INI", "[Update]\n" },
        { "Skins/mia.skn", "; my own skin\n[vorna-skin 1]\nname = Mia\n" }, { "Nosferatu.int", "an exchange file" },
        { "listado.rpt", "# the user's own report template\ntitle: Mis películas\n" },
        { "peliculas.mdb", readAll(ProgramFolderFixture::builtProgramFolder() + "/peliculas.mdb") } };

    Installation()
    {
        // The old version's files are links to one copy: an install renames, it never writes into them.
        for (const QString &name : versionFiles()) {
            QDir().mkpath(QFileInfo(folder + '/' + name).absolutePath());
            QVERIFY(::link(QFile::encodeName(versions->folder(Old) + '/' + name).constData(),
                        QFile::encodeName(folder + '/' + name).constData())
                == 0);
        }
        for (auto it = userFiles.begin(); it != userFiles.end(); ++it) {
            QFile::remove(folder + '/' + it.key());
            writeAll(folder + '/' + it.key(), it.value());
        }
    }

    // The version the folder holds whole, the user's files unchanged.
    QByteArray version() const
    {
        for (auto it = userFiles.begin(); it != userFiles.end(); ++it)
            if (readAll(folder + '/' + it.key()) != it.value())
                return "changed " + it.key().toUtf8();
        QByteArray found = versions->in(folder, { "listado.rpt" });
        // The user's template stays; the new one is put beside it.
        const QString beside = folder + "/listado.rpt.nuevo";
        if (found == New ? readAll(beside) != readAll(versions->folder(New) + "/listado.rpt")
                         : QFileInfo::exists(beside))
            return found + " with listado.rpt.nuevo of another version";
        return found;
    }

    QStringList leftovers() const { return installLeftovers(folder); }
};

// The installer's commands, each run through a script that counts it and kills the installer's
// whole process group after the one numbered STOP_AFTER. The kill holds the count's lock, so that
// it never cuts a count of a command running beside it (in a pipe) half-written.
class Steps
{
public:
    Steps()
    {
        const QStringList commands = { "flock", "sync", "mv", "rm", "mkdir", "find", "tail", "gunzip", "tar",
            "sha256sum", "cut", "wc", "sed" };
        const QString flock = QStandardPaths::findExecutable("flock");
        for (const QString &command : commands) {
            const QString real = QStandardPaths::findExecutable(command);
            QVERIFY2(!real.isEmpty(), qPrintable(command));
            const QString script = m_dir.filePath(command);
            writeAll(script,
                "#!/bin/sh\n"
                "n=$( (\""
                    + flock.toUtf8()
                    + "\" 8; read n < \"$STEPS\"; n=$((n + 1)); echo $n > \"$STEPS\"; "
                      "echo $n) 8>>\"$STEPS.lock\")\n\""
                    + real.toUtf8()
                    + "\" \"$@\"\nstatus=$?\n"
                      "if [ \"$n\" -eq \"$STOP_AFTER\" ]; then (\""
                    + flock.toUtf8() + "\" 8; kill -KILL 0) 8>>\"$STEPS.lock\"; fi\nexit $status\n");
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    // Runs the installer in the folder; the steps it ran, and whether it ended by itself.
    std::pair<int, bool> install(const QString &installer, const QString &folder, int stopAfter)
    {
        const QString counter = m_dir.filePath("count");
        writeAll(counter, "0\n");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", m_dir.path() + ':' + environment.value("PATH"));
        environment.insert("STEPS", counter);
        environment.insert("STOP_AFTER", QString::number(stopAfter));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.start("/bin/sh", { installer });
        const bool finished = process.waitForFinished(60000);
        m_said = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
        waitUntilUnlocked(folder);
        return { readAll(counter).trimmed().toInt(),
            finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 };
    }

    // What the last installer wrote.
    QString said() const { return m_said; }

private:
    QTemporaryDir m_dir;
    QString m_said;
};

QProcessEnvironment headless()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

// Starts the folder's own program and lets its start-up run: vorna answers --version and ends;
// the updater, which opens its window, is ended once nothing of the install is left or after
// half a minute.
QString startProgram(const QString &program, const Installation &installation)
{
    QProcess process;
    process.setProcessEnvironment(headless());
    if (program == "vorna") {
        process.start(installation.folder + "/vorna", { "--version" });
        if (!process.waitForFinished(30000) || process.exitCode() != 0
            || !process.readAllStandardOutput().startsWith("Vorna "))
            return "vorna did not run";
        return {};
    }
    process.start(installation.folder + "/update");
    if (!process.waitForStarted(30000))
        return "update did not start";
    QElapsedTimer waited;
    waited.start();
    while (!installation.leftovers().isEmpty() && waited.elapsed() < 30000 && process.state() == QProcess::Running)
        QThread::msleep(20);
    process.kill();
    process.waitForFinished();
    return {};
}

void holdLock(int fd)
{
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
}

} // namespace

class TestInterruptedInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void installsWhole();
    void failedInstallUndoesItself();
    void killedAfterEachStep_data();
    void killedAfterEachStep();
    void record_data();
    void record();
    void locked();
    void recordThatIsAPipe();
    void installerSyncsWhatItRenames();
};

void TestInterruptedInstall::initTestCase()
{
    versions = new Versions({ Old, New });
}

void TestInterruptedInstall::cleanupTestCase()
{
    delete versions;
}

void TestInterruptedInstall::installsWhole()
{
    Installation installation;
    QCOMPARE(installation.version(), Old);
    // What earlier installers left when they were killed.
    writeAll(installation.folder + "/vorna.new", "half a program");
    writeAll(installation.folder + "/Skins/chizh.skn.new", "half a skin");
    QDir(installation.folder).mkpath(".vorna-install.Ab12Cd/Skins");
    writeAll(installation.folder + "/.vorna-install.Ab12Cd/Skins/noche.skn", "unpacked");
    Steps steps;
    const auto [ran, ended] = steps.install(versions->installer(New), installation.folder, 0);
    QVERIFY(ended);
    QVERIFY(ran > 20);
    QCOMPARE(installation.version(), New);
    QCOMPARE(installation.leftovers(), QStringList { ".vorna-install.Ab12Cd" });
    QCOMPARE(startProgram("vorna", installation), QString());
    QCOMPARE(installation.leftovers(), QStringList());
    // Once more, the same version over itself, and then back.
    QVERIFY(steps.install(versions->installer(New), installation.folder, 0).second);
    QCOMPARE(installation.version(), New);
    QVERIFY(steps.install(versions->installer(Old), installation.folder, 0).second);
    QCOMPARE(versions->in(installation.folder, { "listado.rpt" }), Old);
    QCOMPARE(readAll(installation.folder + "/listado.rpt.nuevo"), readAll(versions->folder(Old) + "/listado.rpt"));
    QCOMPARE(installation.leftovers(), QStringList());
}

// An installer cut short, as a broken download would be, installs nothing and leaves nothing.
void TestInterruptedInstall::failedInstallUndoesItself()
{
    Installation installation;
    const QByteArray whole = readAll(versions->installer(New));
    QTemporaryDir dir;
    const QString broken = dir.filePath("installer");
    writeAll(broken, whole.left(whole.size() - 4096));
    Steps steps;
    QVERIFY(!steps.install(broken, installation.folder, 0).second);
    QCOMPARE(installation.version(), Old);
    QCOMPARE(installation.leftovers(), QStringList());
}

void TestInterruptedInstall::killedAfterEachStep_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("next start: vorna") << "vorna";
    QTest::newRow("next start: update") << "update";
}

void TestInterruptedInstall::killedAfterEachStep()
{
    QFETCH(QString, program);
    Steps steps;
    int completed = 0, undone = 0;
    for (int stop = 1;; ++stop) {
        Installation installation;
        const auto [ran, ended] = steps.install(versions->installer(New), installation.folder, stop);
        if (ended) {
            QVERIFY2(ran < stop, "the installer ended after being killed");
            break;
        }
        QVERIFY2(ran >= stop, qPrintable(QString("after %1 of %2 steps: %3").arg(ran).arg(stop).arg(steps.said())));
        QVERIFY2(
            !installation.leftovers().isEmpty() || installation.version() == New, qPrintable(QString::number(stop)));
        const QString problem = startProgram(program, installation);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QByteArray found = installation.version();
        QVERIFY2(found == Old || found == New,
            qPrintable(QStringLiteral("killed after step %1: %2").arg(stop).arg(QString::fromLatin1(found))));
        QCOMPARE(installation.leftovers(), QStringList());
        ++(found == New ? completed : undone);
    }
    qInfo("killed after each of %d steps, the next start of %s undid %d installs and completed %d", completed + undone,
        qPrintable(program), undone, completed);
    QVERIFY(completed > 0 && undone > 0);
}

void TestInterruptedInstall::record_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("complete") << QByteArray("vorna\nSkins/chizh.skn\nend 2\n") << New;
    QTest::newRow("not yet complete") << QByteArray("vorna\nSkins/chizh.skn\n") << Old;
    QTest::newRow("empty") << QByteArray() << Old;
    QTest::newRow("wrong count") << QByteArray("vorna\nSkins/chizh.skn\nend 3\n") << Old;
    QTest::newRow("cut in its last line") << QByteArray("vorna\nSkins/chizh.skn\nend 2") << Old;
    QTest::newRow("naming a place outside") << QByteArray("vorna\nSkins/chizh.skn\n../fuera\nend 3\n") << Old;
    QTest::newRow("naming the catalogue") << QByteArray("vorna\nSkins/chizh.skn\npeliculas.mdb\nend 3\n") << New;
}

// A record and the staged files it names, as a killed installer leaves them.
void TestInterruptedInstall::record()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, expected);
    Installation installation;
    const QString folder = installation.folder;
    writeAll(folder + "/.vorna-install.record", record);
    writeAll(folder + "/.vorna-install.vorna.new", readAll(versions->folder(New) + "/vorna"));
    writeAll(folder + "/Skins/.vorna-install.chizh.skn.new", readAll(versions->folder(New) + "/Skins/chizh.skn"));
    writeAll(folder + "/.vorna-install.peliculas.mdb.new", "not a catalogue");
    writeAll(installation.dir.filePath(".vorna-install.fuera.new"), "outside");
    QDir(folder).mkdir(".vorna-install.payload");
    writeAll(folder + "/.vorna-install.payload/update", "unpacked");

    finishInterruptedInstall(folder);
    QCOMPARE(readAll(folder + "/vorna"), readAll(versions->folder(expected) + "/vorna"));
    QCOMPARE(readAll(folder + "/Skins/chizh.skn"), readAll(versions->folder(expected) + "/Skins/chizh.skn"));
    QCOMPARE(installation.leftovers(), QStringList());
    // The record names two files of the new version only.
    QCOMPARE(installation.version(), expected == Old ? Old : QByteArray("none"));
    QCOMPARE(readAll(installation.dir.filePath(".vorna-install.fuera.new")), "outside");
    QVERIFY(!QFileInfo::exists(installation.dir.filePath("fuera")));
}

// A record whose installer still runs is left as it is, until the lock goes.
void TestInterruptedInstall::locked()
{
    Installation installation;
    const QString folder = installation.folder;
    const QString record = folder + "/.vorna-install.record";
    writeAll(record, "vorna\nend 1\n");
    writeAll(folder + "/.vorna-install.vorna.new", readAll(versions->folder(New) + "/vorna"));
    const QStringList left = installation.leftovers();
    const int fd = ::open(QFile::encodeName(record).constData(), O_RDWR | O_CLOEXEC);
    holdLock(fd);
    finishInterruptedInstall(folder);
    QCOMPARE(installation.leftovers(), left);
    QCOMPARE(readAll(record), "vorna\nend 1\n");
    QCOMPARE(installation.version(), Old);
    // A start while the installer runs does not disturb it either.
    Installation running;
    QVERIFY(::link(QFile::encodeName(record).constData(),
                QFile::encodeName(running.folder + "/.vorna-install.record").constData())
        == 0);
    QCOMPARE(startProgram("vorna", running), QString());
    QVERIFY(QFileInfo::exists(running.folder + "/.vorna-install.record"));
    ::close(fd);
    finishInterruptedInstall(folder);
    QCOMPARE(readAll(folder + "/vorna"), readAll(versions->folder(New) + "/vorna"));
    QCOMPARE(installation.leftovers(), QStringList());
}

// A pipe in the record's place is never read: the program starts, and the install's files stay.
void TestInterruptedInstall::recordThatIsAPipe()
{
    Installation installation;
    const QString folder = installation.folder;
    const GuardedFifo record(folder + "/.vorna-install.record");
    writeAll(folder + "/.vorna-install.vorna.new", readAll(versions->folder(New) + "/vorna"));
    const QStringList left = installation.leftovers();
    finishInterruptedInstall(folder);
    QCOMPARE(startProgram("vorna", installation), QString());
    QVERIFY(!record.blockedAReader());
    QCOMPARE(installation.leftovers(), left);
    QCOMPARE(installation.version(), Old);
}

void TestInterruptedInstall::installerSyncsWhatItRenames()
{
    Installation installation;
    const QString log = installation.dir.filePath("calls.log");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", VORNA_FAULT_SHIM);
    environment.insert("VORNA_SHIM_LOG", log);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(installation.folder);
    process.start("/bin/sh", { versions->installer(New) });
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    QCOMPARE(installation.version(), New);
    const QStringList lines = QString::fromLocal8Bit(readAll(log)).split('\n', Qt::SkipEmptyParts);
    const QString folder = QFileInfo(installation.folder).canonicalFilePath();
    // Every file renamed into the folder was synced before, and its folder after.
    QStringList installed;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList words = lines[i].split('\t');
        if (words[0] != "rename" || !words[2].startsWith(folder) || words[2].contains("/.vorna-install."))
            continue;
        installed << QDir(folder).relativeFilePath(words[2]);
        QVERIFY2(lines.mid(0, i).contains("fsync\t" + words[1]), qPrintable(lines[i]));
    }
    installed.sort();
    QStringList expected = versionFiles();
    expected.replace(expected.indexOf("listado.rpt"), "listado.rpt.nuevo");
    expected.sort();
    QCOMPARE(installed, expected);
    QCOMPARE(fault::renamesWithoutFolderSync(lines), QStringList());
    // The record that made the install complete was synced before the first of them.
    const qsizetype firstInstalled = std::find_if(lines.begin(), lines.end(), [&](const QString &line) {
        return line.startsWith("rename") && !line.section('\t', 2).contains("/.vorna-install.");
    }) - lines.begin();
    QVERIFY(lines.mid(0, firstInstalled).contains("fsync\t" + folder + "/.vorna-install.record"));
}

QTEST_GUILESS_MAIN(TestInterruptedInstall)
#include "TestInterruptedInstall.moc"
