#pragma once

#include <QImage>
#include <QSize>

class QLabel;

namespace vorna::covers {

// The size in device pixels of a box's inner area, to which its picture is stretched.
QSize innerPixels(const QLabel &box);

// Draws the whole picture into the box: from the top left corner of its inner area and exactly
// its inner width and height, stretched independently in each direction. The drawing becomes
// the box's own picture, kept through repaints until the box is cleared.
void drawStretched(QLabel &box, const QImage &picture);

} // namespace vorna::covers
