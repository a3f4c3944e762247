#include "vorna/covers/OfferedPicture.h"

#include "vorna/covers/decoder/CoverDecoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMimeData>

namespace vorna::covers {

namespace {

// The formats read by the cover decoder, by their names in dropped or pasted data.
const char *const RasterTypes[] = { "image/png", "image/jpeg", "image/gif", "image/bmp" };
// A picture of this program's own, handed over as an image rather than as file bytes.
const QString OwnImageType = QStringLiteral("application/x-qt-image");

QString rasterType(const QMimeData &data)
{
    for (const char *type : RasterTypes)
        if (data.hasFormat(QLatin1String(type)))
            return QLatin1String(type);
    return {};
}

// Data from another program that offers pictures only in other formats is also said to offer
// an image, which would be decoded by any reader Qt has: only an image with no file format beside
// it is the program's own.
bool offersOwnImage(const QMimeData &data)
{
    const QStringList formats = data.formats();
    if (!formats.contains(OwnImageType))
        return false;
    for (const QString &format : formats)
        if (format.startsWith(QLatin1String("image/")))
            return false;
    return true;
}

bool withinLimits(const QImage &image)
{
    return !image.isNull() && qint64(image.width()) * image.height() <= MaxCoverPixels
        && image.sizeInBytes() <= MaxCoverDecodedBytes;
}

} // namespace

bool offersPicture(const QMimeData &data)
{
    return !rasterType(data).isEmpty() || offersOwnImage(data);
}

OfferedPicture takePicture(const QMimeData &data)
{
    OfferedPicture picture;
    if (const QString type = rasterType(data); !type.isEmpty()) {
        QByteArray bytes = data.data(type);
        if (bytes.size() <= MaxCoverFileBytes)
            picture.bytes = std::move(bytes);
    } else if (offersOwnImage(data)) {
        picture.image = qvariant_cast<QImage>(data.imageData());
    }
    return picture;
}

std::optional<QByteArray> pictureAsPng(const OfferedPicture &picture)
{
    const QImage image = picture.bytes.isEmpty() ? picture.image : decodeCover(picture.bytes);
    if (!withinLimits(image))
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image) || png.size() > MaxCoverFileBytes)
        return std::nullopt;
    return png;
}

} // namespace vorna::covers
