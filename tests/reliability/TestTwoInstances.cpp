/*
 * Runs two worker processes against one catalogue file at the same time and judges the result by
 * what the file holds once both have exited. The fixture stores one film first; each worker then
 * gets the same path, a tag of its own and the same number of films. The tag begins the titles
 * counted later, which is how each worker's rows are told apart.
 */
#include "tests/support/ProgramFolderFixture.h"

#include <QProcess>
#include <QtTest>

using vorna::test::ProgramFolderFixture;

// Two programs adding and editing films in one catalogue at once: a write that meets the
// other's lock waits for it, and nothing is lost or damaged.
class TestTwoInstances : public QObject
{
    Q_OBJECT

private slots:
    void bothWriteAtOnce();
};

void TestTwoInstances::bothWriteAtOnce()
{
    ProgramFolderFixture folder;
    folder.addFilm({ { "titulo", "Primera" } });
    const int films = 150;
    const QString worker = QCoreApplication::applicationDirPath() + "/instance_worker";

    QProcess first, second;
    // start() does not wait for the process to finish, so the two workers overlap.
    first.start(worker, { folder.catalogue(), "uno", QString::number(films) });
    second.start(worker, { folder.catalogue(), "dos", QString::number(films) });
    for (QProcess *process : { &first, &second }) {
        QVERIFY(process->waitForFinished(120000));
        QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        QCOMPARE(process->readAllStandardOutput().count('\n'), films);
    }

    QCOMPARE(folder.column("PRAGMA integrity_check"), QVariantList { "ok" });
    QCOMPARE(folder.column("SELECT count(*) FROM Peliculas WHERE titulo LIKE 'uno %'"), QVariantList { films });
    QCOMPARE(folder.column("SELECT count(*) FROM Peliculas WHERE titulo LIKE 'dos %'"), QVariantList { films });
    // The film stored above plus 150 from each worker: 2 * 150 + 1 = 301 different keys.
    QCOMPARE(folder.column("SELECT count(DISTINCT Clave) FROM Peliculas"), QVariantList { 2 * films + 1 });
    QCOMPARE(folder.column("SELECT count(*) FROM Peliculas WHERE length(Front) = 4096"), QVariantList { 2 * films });
    const QString last = folder.column("SELECT Observaciones FROM Peliculas WHERE Clave = 1").value(0).toString();
    // The workers' order is open, so either one's final text may stand: "uno 149" or "dos 149".
    QVERIFY2(last == QString("uno %1").arg(films - 1) || last == QString("dos %1").arg(films - 1), qPrintable(last));
}

QTEST_GUILESS_MAIN(TestTwoInstances)
#include "TestTwoInstances.moc"
