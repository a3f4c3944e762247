#pragma once

#include "common/core/Refusal.h"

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
    // Offered as a JPEG or PNG file, whose bytes are stored as they are.
    bool asFile = false;
    // Bytes offered past MaxCoverFileBytes, and not taken.
    bool pastTheCap = false;
    // From the clipboard, whose refusal is told.
    bool pasted = false;
    bool isEmpty() const { return bytes.isEmpty() && image.isNull() && !pastTheCap; }
};

// Whether the data offers a picture that takePicture would take, without reading it.
bool offersPicture(const QMimeData &data);
OfferedPicture takePicture(const QMimeData &data);

// What a picture stores: the bytes of a JPEG or PNG file unchanged, when the cover decoder
// decodes them; other bytes decoded and the program's own picture, as a PNG file, refused before
// it is written when it could pass MaxCoverFileBytes.
struct PictureToStore
{
    QByteArray bytes;
    std::optional<Refusal> refusal;
};
PictureToStore pictureToStore(const OfferedPicture &picture);

} // namespace vorna::covers
