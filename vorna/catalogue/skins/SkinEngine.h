#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QLabel;
class QMainWindow;

namespace vorna {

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
// Every key is required and no other is allowed; lines starting with ";" are comments.
struct Skin
{
    QString name;
    QColor clientTop, clientBottom, panel, frame, caption, label;
    QColor menuBackground, menuText, statusBackground, statusText;

    // Raises file-not-found for a missing file and invalid-file-format for one that is no skin.
    static Skin fromFile(const QString &path);
};

// The skin object of the main window: loads a skin file and applies it to one window's client
// area, menu bar, status bar and the labels that follow the skin; no other window is touched.
class SkinEngine
{
public:
    void LoadSkinFile(const QString &path);
    void ApplySkin(QMainWindow &window, const QList<QLabel *> &skinLabels) const;

    bool hasSkin() const { return m_loaded; }
    const Skin &skin() const { return m_skin; }

private:
    Skin m_skin;
    bool m_loaded = false;
};

} // namespace vorna
