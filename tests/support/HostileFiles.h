#pragma once

// Files made against what reads a file from outside: pictures that are no raster picture or that
// claim a size past any budget, and chosen paths that are no regular file.

#include <QByteArray>
#include <QSize>
#include <QString>

namespace vorna::test {

// An SVG drawing whose one image names href (a FIFO, a device, a local picture).
QByteArray svgPicture(const QString &href);

// A PNG file whose header claims size, with a few rows of pixels only: what a decoder that
// trusts the header allocates for it, not what the file holds.
QByteArray pngBomb(const QSize &size);

// A real PNG picture followed by zeros up to bytes: decodable, and of any length.
QByteArray paddedPicture(qint64 bytes);

// Makes at path what kind names: "fifo", "link to /dev/zero", "folder", or "past the cap" (a
// sparse regular file of cap + 1 bytes).
void makeOddFile(const QString &path, const QString &kind, qint64 cap);

// The rows of a data table of such files chosen for an import: columns "kind" and "text", the
// message the import tells at once, with %1 for the path; capText is how it writes its cap.
void addOddFileRows(const QString &capText);

} // namespace vorna::test
