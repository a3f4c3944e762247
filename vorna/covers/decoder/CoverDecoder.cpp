#include "vorna/covers/decoder/CoverDecoder.h"

#include "vorna/covers/decoder/CoverStructure.h"

#include "common/core/ChosenFile.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <optional>

namespace vorna::covers {

namespace {

// The size the reader will allocate for the first picture. Qt reports a GIF's first frame
// alone, yet decodes onto the whole logical screen of the header's bytes 6 to 9.
QSize decodedSize(const QByteArray &bytes, const QByteArray &format, QImageReader &reader)
{
    const QSize size = reader.size();
    if (format != "gif" || !size.isValid() || bytes.size() < 10)
        return size;
    const auto word = [&](int at) { return int(uchar(bytes[at])) | int(uchar(bytes[at + 1])) << 8; };
    return size.expandedTo(QSize(word(6), word(8)));
}

// The bits a decoded pixel takes: 32 for a GIF, whose format Qt does not report, and 64 for an
// unknown format.
int bitsPerPixel(const QByteArray &format, QImageReader &reader)
{
    if (format == "gif")
        return 32;
    const QImage::Format decoded = reader.imageFormat();
    return decoded == QImage::Format_Invalid ? 64 : QImage::toPixelFormat(decoded).bitsPerPixel();
}

// Whether the picture's own structure stays within what its header does not tell: for a PNG the
// lengths its chunks declare, also for a chunk that the bytes cut short; for a JPEG its segments
// and scans (a progressive JPEG is decoded scan after scan over the whole picture, so that
// thousands of tiny scans make a small file that takes minutes) and the coefficients libjpeg keeps.
bool withinStructureBudget(const QByteArray &bytes, const QByteArray &format)
{
    if (format == "png") {
        const PngStructure png = pngStructure(bytes);
        return png.chunkBytes <= MaxCoverMetadataBytes && png.compressedTextBytes <= MaxCoverPngCompressedTextBytes;
    }
    if (format == "jpeg") {
        const JpegStructure jpeg = jpegStructure(bytes);
        return !jpeg.sampling.isEmpty() && jpeg.segmentBytes <= MaxCoverMetadataBytes && jpeg.scans <= MaxCoverJpegScans
            && (!jpeg.wholeCoefficients || jpegCoefficientBytes(jpeg) <= MaxCoverJpegCoefficientBytes);
    }
    return true;
}

int ceilDiv(int value, int by)
{
    return (value + by - 1) / by;
}

// The size libjpeg decodes a picture to for Qt's reader given a scaled size: halved, down to an
// eighth, while half of it still covers that size.
QSize jpegOutputSize(const QSize &source, const QSize &scaledTo)
{
    QSize output = source;
    for (int denominator = 2;
         denominator <= 8 && output.width() / 2 >= scaledTo.width() && output.height() / 2 >= scaledTo.height();
         denominator *= 2)
        output = QSize(ceilDiv(source.width(), denominator), ceilDiv(source.height(), denominator));
    return output;
}

bool withinPixelBudget(const QSize &size, int bitsPerPixel)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    // At least 32 bits a pixel, as the picture is drawn.
    const int bits = std::max(bitsPerPixel, 32);
    return pixels <= MaxCoverPixels
        && pixels * bits / 8 <= (bits > 32 ? MaxCoverDeepDecodedBytes : MaxCoverDecodedBytes);
}

// The smallest size a picture is asked at, a JPEG's then decoded at an eighth.
constexpr QSize SmallestShown(1, 1);

// A reader of one format only, over the bytes, that checks the picture against the budget at the
// size it is decoded to.
class BudgetReader
{
public:
    explicit BudgetReader(const QByteArray &bytes)
        : m_format(coverFormat(bytes))
    {
        if (m_format.isEmpty() || !withinStructureBudget(bytes, m_format))
            return;
        m_buffer.setData(bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.emplace(&m_buffer, m_format);
        // No other plugin ever sees the bytes.
        m_reader->setAutoDetectImageFormat(false);
        m_reader->setDecideFormatFromContent(false);
        m_size = decodedSize(bytes, m_format, *m_reader);
        if (m_size.isValid() && !m_size.isEmpty())
            m_bits = bitsPerPixel(m_format, *m_reader);
    }

    // Whether the picture decodes within the budget to the size, or whole for an empty one; the
    // reader is then set to decode it so.
    bool fits(const QSize &scaledTo)
    {
        if (m_bits == 0)
            return false;
        const bool scaled = scaledTo.isValid() && !scaledTo.isEmpty();
        if (scaled && !withinPixelBudget(scaledTo, 32))
            return false;
        if (m_format == "jpeg") {
            if (qint64(m_size.width()) * m_size.height() > MaxCoverJpegPixels
                || !withinPixelBudget(scaled ? jpegOutputSize(m_size, scaledTo) : m_size, m_bits))
                return false;
        } else if (!withinPixelBudget(m_size, m_bits)) {
            return false;
        }
        if (scaled)
            m_reader->setScaledSize(scaledTo);
        return true;
    }

    QSize size() const { return m_size; }
    QImageReader &reader() { return *m_reader; }

private:
    QByteArray m_format;
    QBuffer m_buffer;
    std::optional<QImageReader> m_reader;
    QSize m_size;
    int m_bits = 0; // none until the header has given a size
};

} // namespace

QByteArray coverFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (bytes.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    return {};
}

bool isDecodableCover(const QByteArray &bytes)
{
    return BudgetReader(bytes).fits(SmallestShown);
}

QImage decodeCover(const QByteArray &bytes, const QSize &size)
{
    BudgetReader budget(bytes);
    if (!budget.fits(size))
        return {};
    return budget.reader().read();
}

QImage decodeCoverWithin(const QByteArray &bytes, const QSize &box)
{
    BudgetReader budget(bytes);
    if (box.isEmpty())
        return {};
    const QSize size = budget.size();
    const bool larger = size.width() > box.width() || size.height() > box.height();
    if (!budget.fits(larger ? size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : QSize()))
        return {};
    return budget.reader().read();
}

QImage loadCover(const QString &path, const QSize &size)
{
    ChosenFile file(path, MaxCoverFileBytes);
    if (!file.isOpen())
        return {};
    try {
        return decodeCover(file.readAll(), size);
    } catch (const RuntimeError &) {
        return {};
    }
}

} // namespace vorna::covers
