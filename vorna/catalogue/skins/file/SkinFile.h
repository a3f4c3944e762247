#pragma once

#include <QString>

namespace vorna {

// The largest skin file read; a skin is a few hundred bytes.
inline constexpr qint64 MaxSkinFileSize = qint64(64) * 1024;

// A skin file as read, before any colour is turned into a widget's: every colour is kept as its
// "#" text, checked to be one of the hexadecimal forms a colour takes (#rgb, #rrggbb,
// #aarrggbb, #rrrgggbbb, #rrrrggggbbbb). The file's format is described beside Skin.
struct SkinFile
{
    QString name;
    QString clientTop, clientBottom, panel, frame, caption, label;
    QString menuBackground, menuText, statusBackground, statusText;

    // Raises file-not-found for a missing file, and invalid-file-format for one that is no skin:
    // also for a pipe, a device, a folder or a file past MaxSkinFileSize.
    static SkinFile read(const QString &path);
};

} // namespace vorna
