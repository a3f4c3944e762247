#include "vorna/covers/CoverPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace vorna::covers {

namespace {

QImage read(QImageReader &reader, const QSize &size)
{
    reader.setDecideFormatFromContent(true);
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size);
    return reader.read();
}

} // namespace

QImage loadPicture(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    return read(reader, size);
}

QImage decodePicture(const QByteArray &bytes, const QSize &size)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return read(reader, size);
}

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
