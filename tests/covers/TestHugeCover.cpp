#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/SqliteFile.h"
#include "vorna/covers/CoverCommands.h"
#include "vorna/exchange/ExchangeCommands.h"

#include "vorna/covers/core/CoverTempFile.h"
#include "vorna/covers/decoder/CoverDecoder.h"
#include "vorna/exchange/core/ExchangeReader.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// A cover of 200 MB, stored before covers were capped: read back whole; written into an exchange
// file, which the loader then refuses as larger than it accepts, without adding anything. Given
// to GUARDA, the same file is past the cap and stores nothing.
class TestHugeCover : public QObject
{
    Q_OBJECT

private slots:
    void storedReadBackAndRefusedByTheLoader();
};

namespace {

QByteArray hashOf(const QString &file)
{
    QFile input(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!input.open(QIODevice::ReadOnly) || !hash.addData(&input))
        return {};
    return hash.result();
}

} // namespace

void TestHugeCover::storedReadBackAndRefusedByTheLoader()
{
    PrivateCacheFolder cache;
    QByteArray huge(qsizetype(200) << 20, Qt::Uninitialized);
    for (int i = 0; i < 200; ++i) {
        char *block = huge.data() + qsizetype(i) * (1 << 20);
        std::fill(block, block + (1 << 20), char(i));
        block[i] = char(255 - i);
    }
    Catalogue catalogue({ { { "titulo", "Enorme" }, { "Front", huge } } });
    QTemporaryDir outside;
    const QString cover = outside.filePath("enorme.jpg");
    {
        QFile file(cover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(huge), huge.size());
    }
    huge.clear();
    const QByteArray expected = hashOf(cover);
    static_assert(200 * (1 << 20) > exchange::MaxExchangeValueBytes);
    static_assert((qint64(200) << 20) > covers::MaxCoverFileBytes);

    catalogue.form.covers().GUARDA(cover, 2);
    QCOMPARE(catalogue.folder.column("SELECT length(Front) FROM Peliculas"), QVariantList { 200 * (1 << 20) });
    QCOMPARE(catalogue.folder.column("SELECT back IS NULL FROM Peliculas"), QVariantList { 1 });
    QVERIFY(catalogue.desktop.messages().isEmpty());
    catalogue.form.covers().LEE(1, 1);
    QCOMPARE(hashOf(covers::coverTempPath()), expected);

    // The writer copies the cover whole; the loader accepts no value that large.
    catalogue.desktop.answerMessage(QMessageBox::Ok);
    catalogue.form.exchange().Crea_Intercambio_Click();
    const QString written = catalogue.exchangeFile("Enorme");
    QCOMPARE(rowsOf(written, "SELECT length(Front) FROM Peliculas"), QList<QVariantList> { { 200 * (1 << 20) } });
    QVERIFY_THROWS_EXCEPTION(RuntimeError, exchange::readExchangeFile(written, catalogue.folder.catalogue()));

    catalogue.desktop.answerFile(written);
    catalogue.form.exchange().Carga_Intercambio_Click();
    QCOMPARE(catalogue.desktop.messages().size(), 1); // the writer's
    QCOMPARE(catalogue.folder.column("SELECT count(*) FROM Peliculas"), QVariantList { 1 });
    QCOMPARE(catalogue.folder.column("PRAGMA integrity_check"), QVariantList { "ok" });
}

QTEST_MAIN(TestHugeCover)
#include "TestHugeCover.moc"
