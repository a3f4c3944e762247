#include "tests/support/CoverPictures.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/ProgramFolderFixture.h"
#include "vorna/covers/decoder/CoverDecoder.h"

#include <QProcess>
#include <QtTest>

#include <sys/stat.h>

using namespace vorna;
using namespace vorna::test;

// The one cover decoder. Real pictures of each raster format decode, whole and to a size, a large
// JPEG at the size shown alone; the budget is read from the header and the structure before the
// pixels; a drawing naming a file, a bomb, bytes of no format, a cut header and a chosen file that
// is no regular file are refused. Each hostile case runs in a child process of this test given a
// bounded time, so that a fault that hangs fails the case.
class TestCoverDecoder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodes_data();
    void decodes();
    void decodesAPictureJustWithinTheBudget();
    void decodesALargeJpegAtTheSizeShownAlone();
    void budgetFromTheHeaderAlone_data();
    void budgetFromTheHeaderAlone();
    void refused_data();
    void refused();
    void qtsOwnReaderWouldDrawTheLocalPicture_data();
    void qtsOwnReaderWouldDrawTheLocalPicture();

private:
    void addRefused(const char *name, const QByteArray &bytes);
    void addRefusedFile(const char *name, const QString &path);
    QString inDir(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
};

namespace {

// What the child found, as one line.
QString outcome(bool decodable, const QImage &whole, const QImage &scaled)
{
    const auto size = [](const QImage &image) {
        return image.isNull() ? QStringLiteral("null") : QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
    };
    return QStringLiteral("decodable=%1 whole=%2 scaled=%3").arg(int(decodable)).arg(size(whole), size(scaled));
}

constexpr QSize ScaledTo(40, 30);

// Whether Qt's SVG plugin was loaded into this process.
bool svgPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("imageformats/libqsvg");
}

// The child: "--decode FILE" decodes the file's bytes, "--load PATH" loads the path as a cover
// file, "--qt FILE" decodes the bytes with Qt's own reader, finding the format by content.
int child(const QByteArray &mode, const QString &path)
{
    QString found;
    if (mode == "--load") {
        found = outcome(false, covers::loadCover(path), covers::loadCover(path, ScaledTo));
    } else {
        const QByteArray bytes = readAll(path);
        if (mode == "--qt") {
            const QImage image = QImage::fromData(bytes);
            found = image.isNull() ? QStringLiteral("null") : image.pixelColor(8, 8).name();
        } else {
            found = outcome(
                covers::isDecodableCover(bytes), covers::decodeCover(bytes), covers::decodeCover(bytes, ScaledTo));
            // Decoded within a box only where it is decoded at all.
            if (const QImage within = covers::decodeCoverWithin(bytes, ScaledTo); !within.isNull())
                found += QStringLiteral(" within=%1x%2").arg(within.width()).arg(within.height());
        }
    }
    QTextStream(stdout) << found << " svg=" << int(svgPluginLoaded()) << Qt::endl;
    return 0;
}

// Runs the child in the folder given and returns its line; fails when it takes longer than
// any sound run could.
QString inChild(const QString &mode, const QString &path, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QCoreApplication::applicationFilePath(), { mode, path });
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("hung");
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

void TestCoverDecoder::initTestCase()
{
    // The child runs in the folder "dentro", beside the user's own picture "propia.png".
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("dentro")));
    QCOMPARE(::mkfifo(QFile::encodeName(inDir("tuberia")).constData(), 0600), 0);
    writeAll(inDir("propia.png"), quartersPicture({ 64, 48 }, "PNG"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), inDir("cero.png")));
    // A real picture followed by zeros up to a byte past the cap, without writing them.
    writeAll(inDir("grande.png"), quartersPicture({ 16, 16 }, "PNG"));
    QFile large(inDir("grande.png"));
    QVERIFY(large.open(QIODevice::ReadWrite) && large.resize(covers::MaxCoverFileBytes + 1));
}

void TestCoverDecoder::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("tolerance");
    const QSize size(60, 40);
    QTest::newRow("JPEG") << quartersPicture(size, "JPG") << 24;
    QTest::newRow("PNG") << quartersPicture(size, "PNG") << 0;
    QTest::newRow("GIF") << quartersGif(size) << 0;
    QTest::newRow("BMP") << quartersPicture(size, "BMP") << 0;
    QTest::newRow("progressive JPEG") << progressiveJpeg(size) << 24;
    QTest::newRow("PNG with a compressed comment")
        << withPngChunks(quartersPicture(size, "PNG"), "zTXt", compressedText("Casablanca, 1942")) << 0;
}

void TestCoverDecoder::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, tolerance);
    QVERIFY(covers::isDecodableCover(bytes));
    const QString file = inDir("cover");
    writeAll(file, bytes);
    for (const QSize &size : { QSize(60, 40), QSize(30, 20), QSize(90, 120) }) {
        const QImage image = size == QSize(60, 40) ? covers::decodeCover(bytes) : covers::decodeCover(bytes, size);
        QCOMPARE(image.size(), size);
        const int w = size.width(), h = size.height();
        const QPoint inside[4] = { { 2, 2 }, { w - 3, 2 }, { 2, h - 3 }, { w - 3, h - 3 } };
        for (int i = 0; i < 4; ++i)
            QVERIFY2(near(image.pixelColor(inside[i]), QuarterColours[i], tolerance),
                qPrintable(QStringLiteral("quarter %1 is %2").arg(i).arg(image.pixelColor(inside[i]).name())));
        QCOMPARE(covers::loadCover(file, size == QSize(60, 40) ? QSize() : size), image);
    }
    // Within a box, its aspect ratio kept; a picture smaller than the box keeps its size.
    const std::pair<QSize, QSize> boxes[]
        = { { QSize(30, 30), QSize(30, 20) }, { QSize(120, 170), QSize(60, 40) }, { QSize(90, 20), QSize(30, 20) } };
    for (const auto &[box, size] : boxes) {
        const QImage image = covers::decodeCoverWithin(bytes, box);
        QCOMPARE(image.size(), size);
        QVERIFY(near(image.pixelColor(2, 2), QuarterColours[0], tolerance));
        QVERIFY(near(image.pixelColor(size.width() - 3, size.height() - 3), QuarterColours[3], tolerance));
    }
}

void TestCoverDecoder::decodesAPictureJustWithinTheBudget()
{
    const QSize size(8000, 4000);
    static_assert(qint64(8000) * 4000 == covers::MaxCoverPixels);
    const QByteArray bytes = zeroPng(size, 8, 0);
    QCOMPARE(covers::decodeCover(bytes).size(), size);
    QCOMPARE(covers::decodeCover(bytes, QSize(80, 40)).size(), QSize(80, 40));
}

void TestCoverDecoder::decodesALargeJpegAtTheSizeShownAlone()
{
    // A phone's photo of 48 megapixels, past the budget whole.
    const QByteArray bytes = quartersPicture({ 8064, 6048 }, "JPG");
    QVERIFY(covers::isDecodableCover(bytes));
    QVERIFY(covers::decodeCover(bytes).isNull());
    const QImage scaled = covers::decodeCover(bytes, QSize(60, 40));
    const QImage within = covers::decodeCoverWithin(bytes, QSize(120, 120));
    QCOMPARE(scaled.size(), QSize(60, 40));
    QCOMPARE(within.size(), QSize(120, 90));
    for (const QImage &image : { scaled, within }) {
        const int w = image.width(), h = image.height();
        const QPoint inside[4] = { { 2, 2 }, { w - 3, 2 }, { 2, h - 3 }, { w - 3, h - 3 } };
        for (int i = 0; i < 4; ++i)
            QVERIFY2(near(image.pixelColor(inside[i]), QuarterColours[i], 24),
                qPrintable(QStringLiteral("quarter %1 is %2").arg(i).arg(image.pixelColor(inside[i]).name())));
    }
}

void TestCoverDecoder::budgetFromTheHeaderAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("decodable");
    // Each holds a row or a handful of pixels: the size the header tells decides.
    const QByteArray jpeg = quartersPicture({ 16, 16 }, "JPG"), bmp = quartersPicture({ 16, 16 }, "BMP");
    QTest::newRow("grey PNG of 32 megapixels") << zeroPng({ 8000, 4000 }, 8, 0, 1) << true;
    QTest::newRow("grey PNG of a row more") << zeroPng({ 8000, 4001 }, 8, 0, 1) << false;
    // Decoded whole at 8 bytes a pixel before it is scaled.
    QTest::newRow("16-bit PNG of 64 MB decoded") << zeroPng({ 4096, 2048 }, 16, 2, 1) << true;
    QTest::newRow("16-bit PNG of a row more, within the pixels") << zeroPng({ 4096, 2049 }, 16, 2, 1) << false;
    // Decoded at an eighth, up to 200 megapixels.
    QTest::newRow("JPEG of 200 megapixels") << withHeaderSize(jpeg, { 10000, 20000 }) << true;
    QTest::newRow("JPEG of a row more") << withHeaderSize(jpeg, { 10000, 20001 }) << false;
    // Every coefficient kept: 2 bytes each, 1.5 a pixel with the colour halved.
    const QByteArray progressive = progressiveJpeg({ 16, 16 });
    QTest::newRow("progressive JPEG of 32 megapixels") << withHeaderSize(progressive, { 4000, 8000 }) << true;
    QTest::newRow("progressive JPEG of 48 megapixels") << withHeaderSize(progressive, { 6048, 8064 }) << false;
    QTest::newRow("BMP of 32 megapixels") << withHeaderSize(bmp, { 8000, 4000 }) << true;
    QTest::newRow("BMP of a row more") << withHeaderSize(bmp, { 8000, 4001 }) << false;
    QTest::newRow("JPEG of 50 scans") << progressiveJpeg({ 16, 16 }, 50) << true;
    QTest::newRow("JPEG of 51 scans") << progressiveJpeg({ 16, 16 }, 51) << false;
    const QByteArray png = quartersPicture({ 16, 16 }, "PNG");
    QTest::newRow("PNG of 16 KB of compressed text") << withPngChunks(png, "zTXt", QByteArray(8 << 10, 'x'), 2) << true;
    QTest::newRow("PNG of a byte more") << withPngChunks(png, "zTXt", QByteArray((8 << 10) + 1, 'x'), 2) << false;
    // libpng allocates a chunk at the length it declares before reading it.
    const QByteArray declared = QByteArray::fromHex("69545869") + "zTXtComment";
    QTest::newRow("PNG whose compressed text declares 1.7 GB, cut short")
        << png.left(33) + declared + QByteArray(40, '\0') << false;
    // One budget of 1 MB for every chunk but the pixels, and for every segment of a JPEG.
    QTest::newRow("PNG of a chunk of 1 MB less a kilobyte")
        << withPngChunks(png, "eXIf", QByteArray((1 << 20) - 1024, 'x')) << true;
    QTest::newRow("PNG of a chunk of 1 MB and a byte")
        << withPngChunks(png, "eXIf", QByteArray((1 << 20) + 1, 'x')) << false;
    const QByteArray text = QByteArray("Comment\0", 8) + QByteArray(600 << 10, 'x');
    QTest::newRow("PNG of two texts of 600 KB") << withPngChunks(png, "tEXt", text, 2) << false;
    const QByteArray twoTexts = withPngChunks(png, "tEXt", text, 2).mid(33, 2 * (12 + text.size()));
    QTest::newRow("PNG of two texts of 600 KB after its pixels")
        << png.left(png.size() - 12) + twoTexts + png.right(12) << false;
    const QByteArray comment(65533, 'x');
    QTest::newRow("JPEG of 15 comments of 64 KB") << withJpegSegments(jpeg, 0xFE, comment, 15) << true;
    QTest::newRow("JPEG of 17 comments of 64 KB") << withJpegSegments(jpeg, 0xFE, comment, 17) << false;
    QTest::newRow("JPEG of 17 camera segments of 64 KB") << withJpegSegments(jpeg, 0xE1, comment, 17) << false;
    QTest::newRow("JPEG of 50 scans, more scan markers in a comment")
        << withJpegSegments(progressiveJpeg({ 16, 16 }, 50), 0xFE, QByteArray("\xFF\xDA", 2).repeated(100)) << true;
    QTest::newRow("PNG of 64 KB of text not compressed")
        << withPngChunks(png, "iTXt", QByteArray("XML\0\0\0\0\0", 8) + QByteArray(64 << 10, 'x')) << true;
    QTest::newRow("GIF screen of 32 megapixels") << quartersGif({ 2, 2 }, { 8000, 4000 }) << true;
    // Qt tells the small frame's size, yet decodes onto the whole screen.
    QTest::newRow("GIF screen past them, behind a small frame") << quartersGif({ 1, 1 }, { 8192, 4000 }) << false;
}

void TestCoverDecoder::budgetFromTheHeaderAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, decodable);
    QCOMPARE(covers::isDecodableCover(bytes), decodable);
    if (!decodable)
        QVERIFY(covers::decodeCover(bytes, ScaledTo).isNull());
}

void TestCoverDecoder::addRefused(const char *name, const QByteArray &bytes)
{
    const QString file = m_dir.filePath(QString::fromLatin1(QByteArray(name).toHex()));
    writeAll(file, bytes);
    QTest::newRow(name) << "--decode" << file;
}

void TestCoverDecoder::addRefusedFile(const char *name, const QString &path)
{
    QTest::newRow(name) << "--load" << path;
}

void TestCoverDecoder::refused_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("path");
    const QString fifo = inDir("tuberia"), own = inDir("propia.png");
    addRefused("an SVG naming a FIFO", svgNaming(fifo));
    addRefused("an SVG naming a FIFO by URL", svgNaming(QUrl::fromLocalFile(fifo).toString()));
    addRefused("an SVG naming /dev/ptmx", svgNaming(QStringLiteral("/dev/ptmx")));
    addRefused("an SVG naming /dev/zero", svgNaming(QStringLiteral("/dev/zero")));
    addRefused("an SVG naming a local picture by its path", svgNaming(own));
    addRefused("an SVG naming a local picture by ../", svgNaming(QStringLiteral("../propia.png")));
    addRefused("an SVG behind a PNG signature", "\x89PNG\r\n\x1A\n" + svgNaming(own));
    addRefused("a PNG bomb of 50000 x 50000", zeroPng({ 50000, 50000 }, 8, 2, 1));
    addRefused("a 16-bit PNG within the pixels, past the decoded bytes", zeroPng({ 5000, 4000 }, 16, 2, 1));
    addRefused("a JPEG bomb", withHeaderSize(quartersPicture({ 16, 16 }, "JPG"), { 50000, 50000 }));
    addRefused("a BMP bomb", withHeaderSize(quartersPicture({ 16, 16 }, "BMP"), { 50000, 50000 }));
    addRefused("a GIF screen bomb behind a small frame", quartersGif({ 1, 1 }, { 60000, 60000 }));
    QByteArray frameBomb = quartersGif({ 2, 2 }, { 60000, 60000 });
    frameBomb.replace(42, 4, QByteArray("\x60\xEA\x60\xEA", 4)); // the frame too
    addRefused("a GIF frame bomb", frameBomb);
    addRefused("a JPEG of a thousand scans", progressiveJpeg({ 1000, 1000 }, 1000));
    // Each chunk of 8 KB inflates to 8 MB while the header is read.
    const QByteArray megabytes(8'000'000, 'a');
    addRefused("a PNG of inflating comments",
        withPngChunks(quartersPicture({ 16, 16 }, "PNG"), "zTXt", compressedText(megabytes), 20));
    addRefused("a PNG of inflating international texts",
        withPngChunks(quartersPicture({ 16, 16 }, "PNG"), "iTXt",
            QByteArray("XML\0\1\0\0\0", 8) + qCompress(megabytes, 9).mid(4), 20));
    // Qt would copy every text into the picture.
    addRefused("a PNG of 60 MB of texts",
        withPngChunks(
            quartersPicture({ 16, 16 }, "PNG"), "tEXt", QByteArray("Comment\0", 8) + QByteArray(60 << 10, 'x'), 1000));
    addRefused("a JPEG of 60 MB of comments",
        withJpegSegments(quartersPicture({ 16, 16 }, "JPG"), 0xFE, QByteArray(65533, 'x'), 960));
    addRefused("a progressive JPEG of 200 megapixels", withHeaderSize(progressiveJpeg({ 16, 16 }), { 10000, 20000 }));
    addRefused("bytes of no format", "Esto no es una imagen.\r\n");
    addRefused("no bytes", QByteArray());
    addRefused("a PNG header cut short", quartersPicture({ 16, 16 }, "PNG").left(20));
    addRefused("a JPEG header cut short", quartersPicture({ 16, 16 }, "JPG").left(12));
    addRefused("a GIF header cut short", quartersGif({ 16, 16 }).left(10));
    addRefused("a BMP header cut short", quartersPicture({ 16, 16 }, "BMP").left(20));

    addRefusedFile("a FIFO as the cover file", fifo);
    addRefusedFile("/dev/zero as the cover file", QStringLiteral("/dev/zero"));
    addRefusedFile("a link to /dev/zero as the cover file", inDir("cero.png"));
    addRefusedFile("a folder as the cover file", inDir("dentro"));
    addRefusedFile("a cover file past the cap", inDir("grande.png"));
    addRefusedFile("a missing cover file", inDir("ninguna.png"));
}

void TestCoverDecoder::refused()
{
    QFETCH(QString, mode);
    QFETCH(QString, path);
    QCOMPARE(inChild(mode, path, inDir("dentro")), QStringLiteral("decodable=0 whole=null scaled=null svg=0"));
}

void TestCoverDecoder::qtsOwnReaderWouldDrawTheLocalPicture_data()
{
    QTest::addColumn<QString>("href");
    QTest::newRow("by its path") << inDir("propia.png");
    QTest::newRow("by ../") << "../propia.png";
}

void TestCoverDecoder::qtsOwnReaderWouldDrawTheLocalPicture()
{
    QFETCH(QString, href);
    // The drawings refused above are the attack: Qt, finding the format by content, draws them.
    const QString file = inDir("dibujo.svg");
    writeAll(file, svgNaming(href));
    QCOMPARE(
        inChild(QStringLiteral("--qt"), file, inDir("dentro")), QuarterColours[0].name() + QStringLiteral(" svg=1"));
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]).startsWith("--"))
        return child(argv[1], QString::fromLocal8Bit(argv[2]));
    TestCoverDecoder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestCoverDecoder.moc"
