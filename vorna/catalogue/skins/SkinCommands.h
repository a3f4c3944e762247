#pragma once

#include "vorna/catalogue/skins/SkinEngine.h"

#include <QList>

class QLabel;

namespace vorna {

class CommandContext;

// The main window's skin: loading one, and the command that chooses one.
class SkinCommands
{
public:
    SkinCommands(CommandContext &context, QList<QLabel *> skinLabels);

    // Loads a skin file and applies it to the window; an empty path loads nothing.
    void CARGA_SKIN(const QString &filename);
    // The skin to load at start-up for the path the settings file remembers: that one, or, when it
    // cannot be read there (a program folder moved, or restored in another account), the skin of
    // the same name in the program folder's Skins when there is one.
    QString startupSkin(const QString &remembered) const;
    // Lets the user choose a skin, applies it and remembers it in the settings file.
    void Seleccionar_Click();

    SkinEngine Skin1;

private:
    CommandContext &m_context;
    QList<QLabel *> m_skinLabels;
};

} // namespace vorna
