#pragma once

#include <QString>

namespace vorna {

class CommandContext;

// The views and searches of the catalogue view: each replaces Data1's view through the context,
// which shows its count.
class ViewCommands
{
public:
    explicit ViewCommands(CommandContext &context);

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
    void search(const QString &prompt, const QString &column);

    CommandContext &m_context;
};

} // namespace vorna
