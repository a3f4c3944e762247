#pragma once

#include <QString>

namespace vorna {

// A skin file as read, before any colour is turned into a widget's: every colour is kept as its
// "#" text, checked to be one of the hexadecimal forms a colour takes (#rgb, #rrggbb,
// #aarrggbb, #rrrgggbbb, #rrrrggggbbbb). The file's format is described beside Skin.
struct SkinFile
{
    QString name;
    QString clientTop, clientBottom, panel, frame, caption, label;
    QString menuBackground, menuText, statusBackground, statusText;

    // Raises file-not-found for a missing file and invalid-file-format for one that is no skin.
    static SkinFile read(const QString &path);
};

} // namespace vorna
