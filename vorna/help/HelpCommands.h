#pragma once

#include <QPointer>
#include <QString>

class QAction;
class QMenu;

namespace vorna {

class CommandContext;
class ManualWindow;

// The "Ayuda" menu, the last of the menu bar: the manual and the program's details.
class HelpCommands
{
public:
    // Adds the menu at the end of the window's menu bar, after the menus of its design.
    explicit HelpCommands(CommandContext &context);
    ~HelpCommands();

    QMenu *Ayuda;
    QAction *Manual_Vorna;
    QAction *Acerca_de;

    // Opens the manual's window, or brings it to the front.
    void Manual_Vorna_Click();
    // The version, the licence and the catalogue's full path, with a button that opens its folder.
    void Acerca_de_Click();

    // The text of "Acerca de Vorna" for the catalogue at a path.
    static QString aboutText(const QString &catalogue);

private:
    CommandContext &m_context;
    QPointer<ManualWindow> m_manual;
};

} // namespace vorna
