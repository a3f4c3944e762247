#pragma once

#include "vorna/catalogue/skins/file/SkinFile.h"

#include <QList>

class QLabel;
class QMainWindow;

namespace vorna {

// The skin object of the main window: loads a skin file and applies it to one window's client
// area, menu bar, status bar and the labels that follow the skin; no other window is touched.
class SkinEngine
{
public:
    void LoadSkinFile(const QString &path);
    void ApplySkin(QMainWindow &window, const QList<QLabel *> &skinLabels) const;

    bool hasSkin() const { return m_loaded; }
    const SkinFile &skin() const { return m_skin; }

private:
    SkinFile m_skin;
    bool m_loaded = false;
};

} // namespace vorna
