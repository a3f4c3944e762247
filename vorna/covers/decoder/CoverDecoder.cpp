#include "vorna/covers/decoder/CoverDecoder.h"

#include "common/core/ChosenFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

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

// A progressive JPEG is decoded scan after scan over the whole picture, so that thousands of tiny
// scans make a small file that takes minutes. A scan starts with a marker that coded data cannot
// hold (a 0xFF byte there is followed by 0x00 or a restart marker).
qsizetype jpegScans(const QByteArray &bytes)
{
    return bytes.count(QByteArrayView("\xFF\xDA", 2));
}

// libpng allocates every chunk but the image data whole, at the length its header declares,
// before it reads it, and inflates every compressed text chunk while the header is read, each up to
// 8 MB, and Qt copies the texts: a few kilobytes each make gigabytes. Whether the chunks stay
// within both, counted by the lengths they declare, also for a chunk that the bytes cut short.
bool pngChunksWithinBudget(const QByteArray &bytes)
{
    qint64 compressedText = 0;
    for (qsizetype at = 8; at + 8 <= bytes.size();) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArrayView type(bytes.constData() + at + 4, 4);
        // What follows the end is not read.
        if (type == "IEND")
            break;
        if (type != "IDAT" && length > MaxCoverPngChunkBytes)
            return false;
        // The chunk's data and its check sum.
        const qint64 left = qint64(bytes.size()) - at - 12;
        const bool whole = left >= 0 && length <= quint64(left);
        const QByteArrayView data(bytes.constData() + at + 8, whole ? qsizetype(length) : 0);
        // An international text is compressed when the flag after its keyword says so; cut short,
        // it counts as compressed.
        const qsizetype keywordEnd = data.indexOf('\0');
        if (type == "zTXt"
            || (type == "iTXt"
                && (!whole || (keywordEnd >= 0 && keywordEnd + 1 < data.size() && data[keywordEnd + 1]))))
            compressedText += length;
        if (compressedText > MaxCoverPngCompressedTextBytes || !whole)
            return compressedText <= MaxCoverPngCompressedTextBytes;
        at += 12 + qsizetype(length);
    }
    return true;
}

// Whether the picture's own structure stays within what its header does not tell.
bool withinStructureBudget(const QByteArray &bytes, const QByteArray &format)
{
    if (format == "jpeg")
        return jpegScans(bytes) <= MaxCoverJpegScans;
    if (format == "png")
        return pngChunksWithinBudget(bytes);
    return true;
}

// A reader of one format only, over the bytes, that has checked the header against the budget.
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
        const QSize size = decodedSize(bytes, m_format, *m_reader);
        if (!size.isValid() || size.isEmpty())
            return;
        const qint64 pixels = qint64(size.width()) * size.height();
        // At least 32 bits a pixel, as the picture is drawn.
        const int bits = std::max(bitsPerPixel(m_format, *m_reader), 32);
        m_withinBudget = pixels <= MaxCoverPixels && pixels * bits / 8 <= MaxCoverDecodedBytes;
    }

    bool withinBudget() const { return m_withinBudget; }
    QImageReader &reader() { return *m_reader; }

private:
    QByteArray m_format;
    QBuffer m_buffer;
    std::optional<QImageReader> m_reader;
    bool m_withinBudget = false;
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
    return BudgetReader(bytes).withinBudget();
}

QImage decodeCover(const QByteArray &bytes, const QSize &size)
{
    BudgetReader budget(bytes);
    if (!budget.withinBudget())
        return {};
    QImageReader &reader = budget.reader();
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size);
    return reader.read();
}

QImage decodeCoverWithin(const QByteArray &bytes, const QSize &box)
{
    BudgetReader budget(bytes);
    if (!budget.withinBudget() || box.isEmpty())
        return {};
    QImageReader &reader = budget.reader();
    const QSize size = reader.size();
    if (size.width() > box.width() || size.height() > box.height())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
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
