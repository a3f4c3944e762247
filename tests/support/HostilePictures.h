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

// A real JPEG or BMP whose header is made to tell another size; the pixels stay few.
QByteArray withHeaderSize(const QByteArray &picture, const QSize &size);

// An SVG drawing whose one picture is the file named, by path or by URL.
QByteArray svgNaming(const QString &href);

} // namespace vorna::test
