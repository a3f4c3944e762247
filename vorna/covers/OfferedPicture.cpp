#include "vorna/covers/OfferedPicture.h"

#include "vorna/covers/decoder/CoverDecoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMimeData>

#include <iterator>

namespace vorna::covers {

namespace {

// The formats read by the cover decoder, by their names in dropped or pasted data; the first two
// are stored as they are.
const char *const RasterTypes[] = { "image/png", "image/jpeg", "image/gif", "image/bmp" };
constexpr int FileTypes = 2;
// A picture of this program's own, handed over as an image rather than as file bytes.
const QString OwnImageType = QStringLiteral("application/x-qt-image");

// The index of the first raster format offered, or -1.
int rasterType(const QMimeData &data)
{
    for (int index = 0; index < int(std::size(RasterTypes)); ++index)
        if (data.hasFormat(QLatin1String(RasterTypes[index])))
            return index;
    return -1;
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

// The most a PNG of the picture may take, its rows stored as they are (3 bytes a pixel, 4 with
// alpha, and a filter byte a row): encoding pictures that pass the cap would take seconds.
qint64 largestPng(const QImage &image)
{
    return qint64(image.width()) * image.height() * (image.hasAlphaChannel() ? 4 : 3) + image.height();
}

Refusal pastTheCap()
{
    return { QStringLiteral("pasa de %1 MB").arg(MaxCoverFileBytes >> 20) };
}

} // namespace

bool offersPicture(const QMimeData &data)
{
    return rasterType(data) >= 0 || offersOwnImage(data);
}

OfferedPicture takePicture(const QMimeData &data)
{
    OfferedPicture picture;
    if (const int type = rasterType(data); type >= 0) {
        QByteArray bytes = data.data(QLatin1String(RasterTypes[type]));
        picture.pastTheCap = bytes.size() > MaxCoverFileBytes;
        if (!picture.pastTheCap)
            picture.bytes = std::move(bytes);
        picture.asFile = type < FileTypes;
    } else if (offersOwnImage(data)) {
        picture.image = qvariant_cast<QImage>(data.imageData());
    }
    return picture;
}

PictureToStore pictureToStore(const OfferedPicture &picture)
{
    const Refusal unshown { QStringLiteral("no es una imagen que se pueda mostrar") };
    if (picture.pastTheCap)
        return { {}, pastTheCap() };
    if (picture.asFile) {
        if (!isDecodableCover(picture.bytes))
            return { {}, unshown };
        return { picture.bytes, std::nullopt };
    }
    const QImage image = picture.bytes.isEmpty() ? picture.image : decodeCover(picture.bytes);
    if (!withinLimits(image))
        return { {}, unshown };
    if (largestPng(image) > MaxCoverFileBytes)
        return { {}, Refusal { QStringLiteral("ocuparía más de %1 MB como PNG").arg(MaxCoverFileBytes >> 20) } };
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return { {}, unshown };
    if (png.size() > MaxCoverFileBytes)
        return { {}, pastTheCap() };
    return { png, std::nullopt };
}

} // namespace vorna::covers
