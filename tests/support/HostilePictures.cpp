#include "tests/support/HostilePictures.h"

#include "tests/support/CoverPictures.h"

#include <QBuffer>
#include <QColor>
#include <QImageWriter>
#include <QtEndian>

#include <stdexcept>

namespace vorna::test {

namespace {

// The bitwise CRC-32 that PNG chunks carry: low bit first, starting from all ones and inverted at
// the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    // type is read up to its terminating zero, so it must be the four letters of a chunk name.
    const QByteArray typed = type + data;
    return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
}

} // namespace

QByteArray zeroPng(const QSize &size, int bitDepth, int colourType, int rows)
{
    QByteArray header = bigEndian(quint32(size.width())) + bigEndian(quint32(size.height()));
    header += char(bitDepth);
    header += char(colourType);
    header += QByteArray(3, '\0'); // deflate, adaptive filters, no interlace
    // One filter byte, then the samples: 10 RGB pixels of 16 bits take 1 + 10 * 3 * 16 / 8 = 61
    // bytes. The width is widened first so that large sizes do not overflow int.
    const qint64 rowBytes = 1 + qint64(size.width()) * (colourType == 2 ? 3 : 1) * bitDepth / 8;
    const qint64 stored = rows < 0 ? size.height() : rows;
    // The zlib stream alone, without qCompress's length in front.
    const QByteArray data = qCompress(QByteArray(qsizetype(rowBytes * stored), '\0')).mid(4);
    return "\x89PNG\r\n\x1A\n" + pngChunk("IHDR", header) + pngChunk("IDAT", data) + pngChunk("IEND", {});
}

QByteArray quartersGif(const QSize &size, const QSize &screen)
{
    // A default QSize is invalid, which stands for no screen given.
    const QSize logical = screen.isValid() ? screen : size;
    QByteArray gif("GIF89a");
    // GIF numbers are 16 bits, low byte first: 300 goes out as 2C 01.
    const auto word = [&](int value) {
        gif += char(value & 0xFF);
        gif += char(value >> 8 & 0xFF);
    };
    word(logical.width());
    word(logical.height());
    // The length is given because the literal holds zeros, at which a plain C string would end.
    gif += QByteArray("\xF2\0\0", 3); // a table of 8 colours, background 0
    for (int i = 0; i < 8; ++i) {
        const QColor colour = i < 4 ? QuarterColours[i] : QColor(Qt::black);
        gif += char(colour.red());
        gif += char(colour.green());
        gif += char(colour.blue());
    }
    gif += ',';
    word(0);
    word(0);
    word(size.width());
    word(size.height());
    gif += '\0';
    // Codes of 4 bits: every pixel its own code, and the table cleared before it could grow.
    const int minimumCodeSize = 3, clear = 8, end = 9;
    QByteArray codes;
    quint32 pending = 0;
    int bits = 0;
    const auto put = [&](int code) {
        // Codes fill each byte from its low bits: clear (8) and then pixel 1 give 0x18.
        pending |= quint32(code) << bits;
        for (bits += 4; bits >= 8; bits -= 8, pending >>= 8)
            codes += char(pending & 0xFF);
    };
    const int w = size.width() / 2, h = size.height() / 2;
    for (int y = 0, n = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x, ++n) {
            // After a clear the first pixel adds no table entry and the next three add 10 to 12,
            // well short of 16, where codes would widen to 5 bits.
            if (n % 4 == 0)
                put(clear);
            put((y >= h ? 2 : 0) + (x >= w ? 1 : 0));
        }
    put(end);
    // An odd number of codes leaves half a byte pending.
    if (bits > 0)
        codes += char(pending & 0xFF);
    gif += char(minimumCodeSize);
    // A block tells its length in one byte: 600 bytes of codes go out as 255, 255 and 90.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    // An empty block ends the pixel data and the semicolon ends the file.
    gif += QByteArray("\0;", 2);
    return gif;
}

QByteArray withHeaderSize(const QByteArray &picture, const QSize &size)
{
    QByteArray bytes = picture;
    if (bytes.startsWith("BM")) {
        qToLittleEndian(qint32(size.width()), bytes.data() + 18);
        qToLittleEndian(qint32(size.height()), bytes.data() + 22);
        return bytes;
    }
    // The baseline or progressive frame header: marker, length, precision, height, width.
    qsizetype frame = bytes.indexOf("\xFF\xC0");
    if (frame < 0)
        frame = bytes.indexOf("\xFF\xC2");
    if (!bytes.startsWith("\xFF\xD8") || frame < 0)
        throw std::invalid_argument("neither a JPEG nor a BMP");
    qToBigEndian(quint16(size.height()), bytes.data() + frame + 5);
    qToBigEndian(quint16(size.width()), bytes.data() + frame + 7);
    return bytes;
}

QByteArray progressiveJpeg(const QSize &size, int scans)
{
    const QImage image = QImage::fromData(quartersPicture(size, "PNG"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image))
        throw std::runtime_error("no progressive JPEG was written");
    const QByteArrayView start("\xFF\xDA", 2);
    // The last two bytes are the end-of-image marker, which must stay behind the copies.
    const qsizetype last = bytes.lastIndexOf(start), end = bytes.size() - 2;
    const QByteArray scan = bytes.mid(last, end - last);
    // Copies go in at the same offset, so end needs no update: 10 scans with 100 asked for gain
    // 90, and a picture that has enough is left alone.
    for (qsizetype have = bytes.count(start); have < scans; ++have)
        bytes.insert(end, scan);
    return bytes;
}

QByteArray withJpegSegments(const QByteArray &jpeg, uchar marker, const QByteArray &data, int count)
{
    QByteArray segment(4, Qt::Uninitialized);
    segment[0] = char(0xFF);
    segment[1] = char(marker);
    qToBigEndian(quint16(data.size() + 2), segment.data() + 2);
    // After the start of image.
    return jpeg.left(2) + (segment + data).repeated(count) + jpeg.mid(2);
}

// The cut at 33 is 8 bytes of signature plus a header chunk of 4 + 4 + 13 + 4, so png must begin
// with both.
QByteArray withPngChunks(const QByteArray &png, const char *type, const QByteArray &data, int count)
{
    // The signature and the header chunk come first.
    return png.left(33) + pngChunk(type, data).repeated(count) + png.mid(33);
}

QByteArray compressedText(const QByteArray &text)
{
    // Nine bytes: the keyword, the zero that ends it, and compression method 0.
    return QByteArray("Comment\0\0", 9) + qCompress(text, 9).mid(4);
}

QByteArray svgNaming(const QString &href)
{
    // Escaping keeps an ampersand or a quote in href from breaking the attribute.
    return QStringLiteral("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"64\" height=\"48\">\n"
                          "<image x=\"0\" y=\"0\" width=\"64\" height=\"48\" xlink:href=\"%1\"/>\n</svg>\n")
        .arg(href.toHtmlEscaped())
        .toUtf8();
}

} // namespace vorna::test
