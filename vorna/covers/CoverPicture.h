#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QLabel;

namespace vorna::covers {

// A picture file as an image, or a null image when the loader cannot decode it. Given a size,
// the picture is decoded straight to that size, stretched without keeping its aspect ratio
// (JPEG files are then decoded at a reduced scale, which is much faster for large covers).
QImage loadPicture(const QString &path, const QSize &size = {});
// The same for a picture file's bytes.
QImage decodePicture(const QByteArray &bytes, const QSize &size = {});

// The size in device pixels of a box's inner area, to which its picture is stretched.
QSize innerPixels(const QLabel &box);

// Draws the whole picture into the box: from the top left corner of its inner area and exactly
// its inner width and height, stretched independently in each direction. The drawing becomes
// the box's own picture, kept through repaints until the box is cleared.
void drawStretched(QLabel &box, const QImage &picture);

} // namespace vorna::covers
