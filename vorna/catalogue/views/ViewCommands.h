#pragma once

#include <QString>
#include <QVariantList>

class QAction;

namespace vorna {

class CommandContext;

// The views and searches of the catalogue view: each replaces Data1's view and shows
// its count.
class ViewCommands
{
public:
    // The menu items, owned by the window, in the order of the handlers below.
    struct Controls
    {
        QAction &Todas, &Prestadas, &Sin_Caratula, &Si, &No, &titulo, &Ficha, &Repetidas;
    };

    ViewCommands(CommandContext &context, const Controls &controls);

    void Todas_Click();
    void Prestadas_Click();
    void Sin_Caratula_Click();
    void Si_Click();
    void No_Click();
    void titulo_Click();
    void Ficha_Click();
    // Every film whose title equals another's under the catalogue's text order.
    void Repetidas_Click();

private:
    void showView(const QString &statement, const QVariantList &parameters = {});
    void search(const QString &prompt, const QString &column);

    CommandContext &m_context;
};

} // namespace vorna
