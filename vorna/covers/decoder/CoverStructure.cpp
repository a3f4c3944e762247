#include "vorna/covers/decoder/CoverStructure.h"

#include <QByteArrayView>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace vorna::covers {

namespace {

bool isFrameMarker(uchar marker)
{
    // Every SOFn but the Huffman and arithmetic tables (C4, CC) and the reserved C8.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressive(uchar marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// Past a scan's coded data: to the next marker, which coded data cannot hold (a 0xFF byte there
// is followed by 0x00 or a restart marker).
qsizetype afterCodedData(const QByteArray &bytes, qsizetype at)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    while (at < bytes.size()) {
        const void *found = std::memchr(data + at, 0xFF, size_t(bytes.size() - at));
        if (!found)
            return bytes.size();
        at = static_cast<const uchar *>(found) - data;
        if (at + 1 >= bytes.size())
            return bytes.size();
        const uchar next = data[at + 1];
        if (next != 0x00 && (next < 0xD0 || next > 0xD7) && next != 0xFF)
            return at;
        at += next == 0xFF ? 1 : 2;
    }
    return at;
}

int ceilDiv(qint64 value, qint64 by)
{
    return int((value + by - 1) / by);
}

} // namespace

JpegStructure jpegStructure(const QByteArray &bytes)
{
    JpegStructure jpeg;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype end = bytes.size();
    for (qsizetype at = 2; at < end;) {
        if (data[at] != 0xFF)
            break;
        // Fill bytes before a marker.
        while (at < end && data[at] == 0xFF)
            ++at;
        if (at >= end)
            break;
        const uchar marker = data[at++];
        if (marker == 0xD9)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > end)
            break;
        const quint16 length = qFromBigEndian<quint16>(data + at);
        jpeg.segmentBytes += length;
        const qsizetype left = end - at;
        const QByteArrayView segment(bytes.constData() + at, std::min<qsizetype>(length, left));
        if (isFrameMarker(marker) && segment.size() >= 8) {
            jpeg.size = QSize(qFromBigEndian<quint16>(segment.data() + 5), qFromBigEndian<quint16>(segment.data() + 3));
            jpeg.wholeCoefficients = jpeg.wholeCoefficients || isProgressive(marker);
            const int components = uchar(segment[7]);
            for (int c = 0; c < components && 8 + 3 * c + 2 < segment.size(); ++c) {
                const uchar factors = uchar(segment[8 + 3 * c + 1]);
                jpeg.sampling << QSize(std::max(factors >> 4, 1), std::max(factors & 0x0F, 1));
            }
        }
        if (length < 2)
            break;
        at += length;
        if (marker == 0xDA) {
            if (jpeg.scans++ == 0 && segment.size() >= 3 && uchar(segment[2]) < jpeg.sampling.size())
                jpeg.wholeCoefficients = true;
            at = afterCodedData(bytes, at);
        }
    }
    return jpeg;
}

qint64 jpegCoefficientBytes(const JpegStructure &jpeg)
{
    int widest = 1, tallest = 1;
    for (const QSize &factors : jpeg.sampling) {
        widest = std::max(widest, factors.width());
        tallest = std::max(tallest, factors.height());
    }
    qint64 blocks = 0;
    for (const QSize &factors : jpeg.sampling) {
        // A component's blocks, rounded up to whole units of its sampling factors.
        const int across = ceilDiv(ceilDiv(qint64(jpeg.size.width()) * factors.width(), widest), 8);
        const int down = ceilDiv(ceilDiv(qint64(jpeg.size.height()) * factors.height(), tallest), 8);
        blocks += qint64(ceilDiv(across, factors.width())) * factors.width() * ceilDiv(down, factors.height())
            * factors.height();
    }
    return blocks * 64 * 2;
}

PngStructure pngStructure(const QByteArray &bytes)
{
    PngStructure png;
    for (qsizetype at = 8; at + 8 <= bytes.size();) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArrayView type(bytes.constData() + at + 4, 4);
        // What follows the end is not read.
        if (type == "IEND")
            break;
        // An animation's frames follow the image data, and libpng skips them unread.
        if (type != "IDAT" && type != "fdAT")
            png.chunkBytes += length;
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
            png.compressedTextBytes += length;
        if (!whole)
            break;
        at += 12 + qsizetype(length);
    }
    return png;
}

} // namespace vorna::covers
