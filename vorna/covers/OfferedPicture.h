#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

class QMimeData;

namespace vorna::covers {

// Picture data dropped or pasted, taken out of the drop or the clipboard while it lasts: the
// bytes of a JPEG, PNG, GIF or BMP that another program offers (at most MaxCoverFileBytes), or a
// picture this program offers itself. Other formats are not taken: their bytes would need
// another reader.
struct OfferedPicture
{
    QByteArray bytes;
    QImage image;
    bool isEmpty() const { return bytes.isEmpty() && image.isNull(); }
};

// Whether the data offers a picture that takePicture would take, without reading it.
bool offersPicture(const QMimeData &data);
OfferedPicture takePicture(const QMimeData &data);

// The picture as PNG file bytes to store: the bytes decoded by the cover decoder, within its
// limits, or the program's own picture within the same limits; nothing when it cannot be
// decoded or its PNG would pass MaxCoverFileBytes.
std::optional<QByteArray> pictureAsPng(const OfferedPicture &picture);

} // namespace vorna::covers
