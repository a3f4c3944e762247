#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace vorna::covers {

// The most a cover may hold once decoded, whatever its file's size: 32 megapixels, and 128 MB
// of decoded pixels; a picture of 16 bits a sample, decoded at 8 bytes a pixel and whole before
// it is scaled, 64 MB. A scanned cover of a DVD box at 600 dots per inch is about 27 megapixels.
inline constexpr qint64 MaxCoverPixels = 32'000'000;
inline constexpr qint64 MaxCoverDecodedBytes = qint64(128) << 20;
inline constexpr qint64 MaxCoverDeepDecodedBytes = qint64(64) << 20;
// A JPEG is decoded straight to the size shown, libjpeg scaling it down to an eighth, so that the
// budget above holds what comes out: its own picture may have up to 200 megapixels (a phone's
// photo has 48). A progressive JPEG, or one whose scans each hold some of its colours, keeps all
// of its coefficients while it is decoded, 2 bytes each, at most 96 MB (a progressive 32-megapixel
// photo with the usual halved colour).
inline constexpr qint64 MaxCoverJpegPixels = 200'000'000;
inline constexpr qint64 MaxCoverJpegCoefficientBytes = qint64(96) << 20;
// The largest picture file read to be decoded.
inline constexpr qint64 MaxCoverFileBytes = qint64(64) << 20;
// What a header does not tell: the scans of a JPEG, each decoded over the whole picture (an
// encoder's progressive picture has about 10); everything read before the pixels, which Qt
// copies or libpng allocates whole (the declared lengths of a PNG's chunks other than the image
// data, of a JPEG's marker segments: comments, colour profiles, camera data); and the bytes of a
// PNG's compressed texts, which are inflated up to a thousandfold while the header is read (a
// cover needs none).
inline constexpr qsizetype MaxCoverJpegScans = 50;
inline constexpr qint64 MaxCoverMetadataBytes = qint64(1) << 20;
inline constexpr qint64 MaxCoverPngCompressedTextBytes = qint64(16) << 10;

// The raster format the bytes are, found by their first bytes alone: "jpeg", "png", "gif" or
// "bmp"; empty for anything else (a vector drawing, a text, a format not decoded).
QByteArray coverFormat(const QByteArray &bytes);

// Whether the bytes are a cover the decoder would decode at a cover box's size: a known raster
// format whose header gives a pixel size within the budget (a JPEG's at an eighth of its size),
// within the structure above. Decodes no pixel.
bool isDecodableCover(const QByteArray &bytes);

// The bytes decoded by their own format's reader, and by no other: straight to size when one is
// given (stretched without keeping the aspect ratio; JPEG files are then decoded at a reduced
// scale), else whole. A null image for bytes that isDecodableCover refuses, that pass the budget
// at that size (a large JPEG decoded whole), or that fail to decode.
QImage decodeCover(const QByteArray &bytes, const QSize &size = {});

// The same, scaled down to fit within the box with its aspect ratio kept (a picture smaller than
// the box keeps its size); the size is taken from the header checked against the budget.
QImage decodeCoverWithin(const QByteArray &bytes, const QSize &box);

// The same for a picture file, opened once and read whole when it is a regular file of at most
// MaxCoverFileBytes; a null image otherwise.
QImage loadCover(const QString &path, const QSize &size = {});

} // namespace vorna::covers
