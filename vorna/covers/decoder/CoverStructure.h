#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

namespace vorna::covers {

// What a JPEG's marker segments tell before its pixels are decoded, walked from its start to the
// end of the picture (or of the bytes): the segments' declared lengths, the scans and the frame.
struct JpegStructure
{
    qint64 segmentBytes = 0;
    qsizetype scans = 0;
    // The frame's size and, for each component, its sampling factors.
    QSize size;
    QList<QSize> sampling;
    // Whether libjpeg keeps the whole picture's coefficients while it decodes: a progressive
    // picture, or one whose first scan holds only some of the components.
    bool wholeCoefficients = false;
};
JpegStructure jpegStructure(const QByteArray &bytes);

// The bytes libjpeg takes for the whole picture's coefficients (two bytes each, 64 a block).
qint64 jpegCoefficientBytes(const JpegStructure &jpeg);

// What a PNG's chunks other than the image data declare, up to its end (or that of the bytes):
// all of them together, and its compressed texts, which libpng inflates.
struct PngStructure
{
    qint64 chunkBytes = 0;
    qint64 compressedTextBytes = 0;
};
PngStructure pngStructure(const QByteArray &bytes);

} // namespace vorna::covers
