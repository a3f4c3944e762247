/*
 * Paints an image onto a pixmap for a label. The pixmap is sized in device pixels while the
 * painting uses logical units.
 */
#include "vorna/covers/CoverPicture.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace vorna::covers {

QSize innerPixels(const QLabel &box)
{
    return box.contentsRect().size() * box.devicePixelRatioF();
}

void drawStretched(QLabel &box, const QImage &picture)
{
    const QSize inner = box.contentsRect().size();
    const QSize pixels = innerPixels(box);
    if (picture.isNull() || inner.isEmpty())
        return;
    QPixmap drawing(pixels);
    // From here the painter counts in logical units: at ratio 2 a 100 by 50 box has a 200 by 100
    // pixmap.
    drawing.setDevicePixelRatio(box.devicePixelRatioF());
    drawing.fill(box.palette().color(box.backgroundRole()));
    QPainter painter(&drawing);
    const QImage stretched
        = picture.size() == pixels ? picture : picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(inner)), stretched);
    painter.end();
    box.setPixmap(drawing);
}

} // namespace vorna::covers
