#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace vorna::test {

// A PNG of a size whose samples are all zero, grey (colour type 0) or RGB (2), of 8 or 16 bits a
// sample. Given rows, only that many rows are stored: the header still tells the whole size, as
// a bomb's does, without gigabytes being written.
QByteArray zeroPng(const QSize &size, int bitDepth, int colourType, int rows = -1);

// A GIF of the four coloured quarters (QuarterColours), on a logical screen of its own size or
// of the one given. Qt writes no GIF.
QByteArray quartersGif(const QSize &size, const QSize &screen = {});

// A real JPEG (baseline or progressive) or BMP whose header is made to tell another size; the pixels stay few.
QByteArray withHeaderSize(const QByteArray &picture, const QSize &size);

// A progressive JPEG of the four quarters; given scans, its last scan is repeated up to that
// many, each decoded again over the whole picture.
QByteArray progressiveJpeg(const QSize &size, int scans = 0);

// A JPEG with marker segments put after its start: count of them, of a marker (0xFE a comment,
// 0xE1 camera data) and data of at most 65,533 bytes.
QByteArray withJpegSegments(const QByteArray &jpeg, uchar marker, const QByteArray &data, int count = 1);

// A PNG with chunks put after its header: count of them, of a type and data.
QByteArray withPngChunks(const QByteArray &png, const char *type, const QByteArray &data, int count = 1);
// A PNG text chunk's data: a keyword, then the text inflated from the data by zlib.
QByteArray compressedText(const QByteArray &text);

// An SVG drawing whose one picture is the file named, by path or by URL.
QByteArray svgNaming(const QString &href);

} // namespace vorna::test
