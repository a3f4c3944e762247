/*
 * Runs the program in a worker process, signals it with kill() while typed text is still unsaved,
 * and then reads the titles from the folder's catalogue, so what is checked is what reached the
 * disk. Worker and test talk over the worker's standard output: "ready" says the typing is done,
 * and a line starting with "box" carries the text of a message. The signal has to come after
 * "ready", or there might be nothing typed to store yet. A store that succeeds must end the worker
 * with exit code 0 and no output; one that is refused must leave it running.
 */
#include "common/core/RuntimeError.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace vorna::test;

// A logout or shutdown sends the program SIGTERM or SIGHUP: what was typed into a cell, its
// editor still open, is stored before the program ends, as Salir does.
class TestSessionEnd : public QObject
{
    Q_OBJECT

private slots:
    void typingIsStoredBeforeTheProgramEnds_data();
    void typingIsStoredBeforeTheProgramEnds();
    void aRefusedStoreKeepsTheProgramOpen();

private:
    // Starts the worker on the folder, typing as told, and waits until it has typed.
    void startWorker(QProcess &worker, const ProgramFolderFixture &folder, const QString &how);
};

void TestSessionEnd::startWorker(QProcess &worker, const ProgramFolderFixture &folder, const QString &how)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps the worker's cache inside the fixture's folder, apart from the cache of whoever runs
    // the test.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder.file(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    worker.setProcessEnvironment(environment);
    worker.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/session_end_worker"), { folder.path(), how });
    QVERIFY(worker.waitForStarted(30000));
    QDeadlineTimer deadline(60000);
    // One wait may bring only part of a line, so it is repeated until a whole line is there. It
    // also stops when the worker dies or the deadline passes; the comparison below then fails.
    while (!worker.canReadLine() && worker.state() == QProcess::Running && !deadline.hasExpired())
        worker.waitForReadyRead(int(deadline.remainingTime()));
    QCOMPARE(worker.readLine(), QByteArray("ready\n"));
}

void TestSessionEnd::typingIsStoredBeforeTheProgramEnds_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QVariantList>("titles");

    for (int signal : { SIGTERM, SIGHUP }) {
        const char *name = signal == SIGTERM ? "SIGTERM" : "SIGHUP";
        QTest::addRow("%s, open cell editor", name) << signal << "cell" << QVariantList { "Alien editado" };
        QTest::addRow("%s, new-row line", name) << signal << "new" << QVariantList { "Alien", "Nueva" };
    }
}

void TestSessionEnd::typingIsStoredBeforeTheProgramEnds()
{
    QFETCH(int, signal);
    QFETCH(QString, how);
    QFETCH(QVariantList, titles);
    ProgramFolderFixture folder;
    folder.addFilm({ { "titulo", "Alien" } });
    QProcess worker;
    startWorker(worker, folder, how);

    QCOMPARE(::kill(pid_t(worker.processId()), signal), 0);
    QVERIFY(worker.waitForFinished(30000));
    // A process ended by an unhandled signal counts as CrashExit, so this shows that the worker
    // caught the signal and closed by itself.
    QCOMPARE(worker.exitStatus(), QProcess::NormalExit);
    QCOMPARE(worker.exitCode(), 0);
    QCOMPARE(worker.readAllStandardOutput(), QByteArray()); // no box
    QCOMPARE(folder.column(QStringLiteral("SELECT titulo FROM Peliculas ORDER BY Clave")), titles);
}

void TestSessionEnd::aRefusedStoreKeepsTheProgramOpen()
{
    ProgramFolderFixture folder;
    folder.addFilm({ { "titulo", "Alien" } });
    QProcess worker;
    startWorker(worker, folder, QStringLiteral("refused"));

    // Reported as Salir reports it, and the program stays open with what was typed.
    QCOMPARE(::kill(pid_t(worker.processId()), SIGTERM), 0);
    QDeadlineTimer deadline(30000);
    while (!worker.canReadLine() && worker.state() == QProcess::Running && !deadline.hasExpired())
        worker.waitForReadyRead(int(deadline.remainingTime()));
    QCOMPARE(QString::fromLocal8Bit(worker.readLine()),
        QStringLiteral("box ") + vorna::RuntimeError::of(vorna::err::FieldTooSmall, "titulo").description() + '\n');
    QCOMPARE(worker.state(), QProcess::Running);
    // The worker cannot catch this kill, so it gets no chance to store on the way out, and the
    // title must still be "Alien".
    worker.kill();
    QVERIFY(worker.waitForFinished(30000));
    QCOMPARE(folder.column(QStringLiteral("SELECT titulo FROM Peliculas")), QVariantList { "Alien" });
}

QTEST_GUILESS_MAIN(TestSessionEnd)
#include "TestSessionEnd.moc"
