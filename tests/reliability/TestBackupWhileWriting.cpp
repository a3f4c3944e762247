#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/SqliteFile.h"
#include "vorna/catalogue/engine/CatalogueBackup.h"

#include <QProcess>
#include <QtTest>

using namespace vorna::test;

// Backups of a catalogue that another program keeps writing to: every copy is whole and holds
// one moment of the catalogue, never half of a change.
class TestBackupWhileWriting : public QObject
{
    Q_OBJECT

private slots:
    void copiesAreConsistent();
};

namespace {

// What the other program has done by the moment of a copy: films "uno 0" to "uno n-1", each with
// its own front cover, and the first film's notes naming the last film added or the one before.
// Returns n, or -1 when the copy holds anything else.
int writtenBy(const QString &copy)
{
    if (rowsOf(copy, "PRAGMA integrity_check") != QList<QVariantList> { { "ok" } })
        return -1;
    const QList<QVariantList> films
        = rowsOf(copy, "SELECT titulo, Front FROM Peliculas WHERE titulo LIKE 'uno %' ORDER BY Clave");
    for (int i = 0; i < films.size(); ++i)
        if (films[i][0] != QVariant(QStringLiteral("uno %1").arg(i))
            || films[i][1] != QVariant(QByteArray(4096, char(i))))
            return -1;
    const int n = int(films.size());
    const QVariant notes = rowsOf(copy, "SELECT Observaciones FROM Peliculas WHERE Clave = 1").value(0).value(0);
    const QVariant last = n >= 1 ? QVariant(QStringLiteral("uno %1").arg(n - 1)) : QVariant();
    const QVariant before = n >= 2 ? QVariant(QStringLiteral("uno %1").arg(n - 2)) : QVariant();
    return notes == last || notes == before ? n : -1;
}

} // namespace

void TestBackupWhileWriting::copiesAreConsistent()
{
    ProgramFolderFixture folder;
    folder.addFilm({ { "titulo", "Primera" } });
    const int films = 250;
    QProcess writer;
    writer.start(QCoreApplication::applicationDirPath() + "/instance_worker",
        { folder.catalogue(), "uno", QString::number(films) });
    QVERIFY(writer.waitForStarted());

    QList<int> states;
    for (int copy = 0; writer.state() != QProcess::NotRunning && copy < 200; ++copy) {
        const QString target = folder.file(QStringLiteral("copia-%1.mdb").arg(copy));
        vorna::backup::writeBackup(folder.catalogue(), target);
        const int n = writtenBy(target);
        QVERIFY2(n >= 0, qPrintable(target));
        states << n;
        QFile::remove(target);
        writer.waitForFinished(10);
    }
    QVERIFY(writer.state() == QProcess::NotRunning || writer.waitForFinished(120000));
    QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
    // Some copies were taken in the middle of the other program's work.
    QVERIFY2(std::any_of(states.begin(), states.end(), [](int n) { return n > 0 && n < films; }),
        qPrintable(QString::number(states.size()) + " copies"));
    const QString last = folder.file("final.mdb");
    vorna::backup::writeBackup(folder.catalogue(), last);
    QCOMPARE(writtenBy(last), films);
}

QTEST_GUILESS_MAIN(TestBackupWhileWriting)
#include "TestBackupWhileWriting.moc"
