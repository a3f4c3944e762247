#pragma once

#include <QString>

namespace vorna {

// The largest skin file read; a skin is a few hundred bytes.
inline constexpr qint64 MaxSkinFileSize = qint64(64) * 1024;

// A skin: the colours of a main window's client area, its frames, skin-aware labels, menu bar and
// status bar. Read from a ".skn" text file:
//
//   [vorna-skin 1]
//   name = Chizh
//   client = #d8e4f0 #a8c0d8     ; background, top to bottom (one colour for a flat one)
//   panel = #f4f8fc              ; inside of the frames
//   frame = #5878a0              ; frame borders
//   caption = #203858            ; frame captions
//   label = #183050              ; skin-aware labels
//   menu = #c0d0e4 #102840       ; menu bar background and text
//   status = #c0d0e4 #102840     ; status bar background and text
//
// Every key is required and no other is allowed; lines starting with ";" are comments. Every
// colour is kept as its "#" text, checked to be one of the hexadecimal forms a colour takes (#rgb,
// #rrggbb, #aarrggbb, #rrrgggbbb, #rrrrggggbbbb), and becomes a widget's colour only when applied.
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
