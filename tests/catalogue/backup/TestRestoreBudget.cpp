#include "common/core/LongWork.h"
#include "common/core/RuntimeError.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/SqliteFile.h"
#include "vorna/catalogue/engine/CatalogueBackup.h"
#include "vorna/catalogue/engine/KeyIndex.h"
#include "vorna/exchange/core/ExchangeReader.h"
#include "vorna/exchange/core/ReceivedCatalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <optional>

using namespace vorna;
using namespace vorna::test;

// What a restore grants the copy it reads, with the limits lowered so that a small file stands for
// a large one: no cap on the copy's size, and steps that grow with its pages. An exchange file of
// the same size stays under its cap.
class TestRestoreBudget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void restoreBudget_data();
    void restoreBudget();
    void exchangeFileOfTheSameSize();
    void copyPastFourGiB();

private:
    ProgramFolderFixture m_source;
    QString m_copy;
    QList<QVariantList> m_films;
};

namespace {

// The lowered limits: the cap an exchange file is held to, and the base of steps a check is granted,
// both far below what the copy takes.
constexpr qint64 LoweredCap = qint64(1) << 20;
constexpr long long LoweredSteps = 50'000;

const QString Films = "SELECT Clave, titulo, Caratula, Vista, Prestamo, Observaciones, Oslendo, Front, back "
                      "FROM Peliculas ORDER BY Clave";

// Checks the copy and puts its films in place of the catalogue's, as the restore does; the error
// raised, if any.
std::optional<RuntimeError> restore(
    const QString &copy, const QString &catalogue, const exchange::CatalogueBudget &budget)
{
    try {
        LongWork work;
        const exchange::ReceivedCatalogue checked(copy, catalogue, work, budget);
        backup::RestoredCatalogue restored(
            catalogue, copy, [&](sqlite3 *db) { checked.copyFilmsInto(db, work); }, work);
        restored.replace(work);
    } catch (const RuntimeError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

void TestRestoreBudget::initTestCase()
{
    // The program's own backup of a catalogue with 2,000 films and their covers, and its indexes.
    const QString catalogue = m_source.catalogue();
    execOn(catalogue,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO Peliculas (titulo, Vista, Prestamo, Oslendo, Front, back) "
        "SELECT printf('Película %d', i), i % 2, '', ' ', randomblob(600), randomblob(400) FROM n");
    execOn(catalogue, KeyIndexStatement);
    m_copy = m_source.file("copia.mdb");
    backup::writeBackup(catalogue, m_copy);
    QVERIFY(QFileInfo(m_copy).size() > LoweredCap);
    m_films = rowsOf(m_copy, Films);
    QCOMPARE(m_films.size(), 2000);
}

void TestRestoreBudget::restoreBudget_data()
{
    QTest::addColumn<qint64>("baseSteps");
    QTest::addColumn<qint64>("stepsPerPage");
    QTest::addColumn<bool>("restored");
    const exchange::CatalogueBudget program = exchange::CatalogueSteps;
    QTest::newRow("the program's budget") << qint64(program.baseSteps) << qint64(program.stepsPerPage) << true;
    QTest::newRow("a lowered base, grown with the pages")
        << qint64(LoweredSteps) << qint64(program.stepsPerPage) << true;
    QTest::newRow("a lowered base alone") << qint64(LoweredSteps) << qint64(0) << false;
    QTest::newRow("a lowered base, a step a page") << qint64(LoweredSteps) << qint64(1) << false;
}

void TestRestoreBudget::restoreBudget()
{
    QFETCH(qint64, baseSteps);
    QFETCH(qint64, stepsPerPage);
    QFETCH(bool, restored);
    const ProgramFolderFixture target;
    const QString catalogue = target.catalogue();
    target.addFilm({ { "titulo", "Anterior" } });
    const QByteArray before = fingerprint(catalogue);
    const QStringList files = fileNames(target.path());

    const std::optional<RuntimeError> error = restore(m_copy, catalogue, { baseSteps, stepsPerPage });
    QCOMPARE(fileNames(target.path()), files);
    if (!restored) {
        QVERIFY(error);
        QCOMPARE(error->number(), int(err::NotADatabase));
        QCOMPARE(error->description(), "Formato de base de datos no reconocido '" + m_copy + "'.");
        QCOMPARE(fingerprint(catalogue), before);
        return;
    }
    QVERIFY2(!error, error ? qPrintable(error->description()) : "");
    QCOMPARE(rowsOf(catalogue, Films), m_films);
    QCOMPARE(rowsOf(catalogue, "PRAGMA integrity_check"), QList<QVariantList> { { "ok" } });
    QCOMPARE(rowsOf(catalogue, "SELECT seq FROM sqlite_sequence"), QList<QVariantList> { { 2000 } });
    QCOMPARE(rowsOf(catalogue, "SELECT name FROM sqlite_schema WHERE type = 'index' ORDER BY name"),
        (QList<QVariantList> { { "Peliculas_Clave" }, { "Peliculas_Titulo" } }));
}

void TestRestoreBudget::exchangeFileOfTheSameSize()
{
    // A film whose cover makes the exchange file as large as the copy restored past the cap.
    const ProgramFolderFixture folder;
    const QString received = folder.file("recibido.int");
    QVERIFY(QFile::copy(ProgramFolderFixture::builtProgramFolder() + "/Peliculas Temporal.mdb", received));
    QFile::setPermissions(received, QFile::ReadOwner | QFile::WriteOwner);
    execOn(received,
        QString("INSERT INTO Peliculas (titulo, Front) VALUES ('Grande', randomblob(%1))")
            .arg(QFileInfo(m_copy).size()));
    QVERIFY(QFileInfo(received).size() >= QFileInfo(m_copy).size());

    try {
        exchange::readExchangeFile(received, folder.catalogue(), LoweredCap);
        QFAIL("an exchange file past its cap was read");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.number(), int(err::NotADatabase));
    }
    // Under its own cap it is read: what refused it was the cap.
    QCOMPARE(exchange::readExchangeFile(received, folder.catalogue()).titulo.toString(), QStringLiteral("Grande"));
    QVERIFY(fileNames(folder.path()).filter("partial").isEmpty());
}

void TestRestoreBudget::copyPastFourGiB()
{
    // The backup grown, sparse, past the 4 GiB a restore once took: its copy starts, and is
    // cancelled at the first look, where a capped copy would be refused before any.
    const ProgramFolderFixture folder;
    const QString large = folder.file("grande.mdb");
    QVERIFY(QFile::copy(m_copy, large));
    QFile::setPermissions(large, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(QFile(large).resize((qint64(4) << 30) + 1));
    const QStringList files = fileNames(folder.path());
    int looks = 0;
    LongWork work([&looks] {
        ++looks;
        return false;
    });
    try {
        const exchange::ReceivedCatalogue checked(large, folder.catalogue(), work);
        QFAIL("a cancelled copy was checked");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.number(), int(err::CancelSelected));
    }
    QCOMPARE(looks, 1);
    // An exchange file of that size is refused before it is read.
    try {
        exchange::readExchangeFile(large, folder.catalogue());
        QFAIL("an exchange file past its cap was read");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.number(), int(err::NotADatabase));
    }
    QCOMPARE(fileNames(folder.path()), files);
}

QTEST_GUILESS_MAIN(TestRestoreBudget)
#include "TestRestoreBudget.moc"
