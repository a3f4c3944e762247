#pragma once

namespace vorna {

class CommandContext;

// The listing commands: "en Fichero" and "en Pantalla" of the menu "Imprimir".
class ListingCommands
{
public:
    explicit ListingCommands(CommandContext &context);

    void FicheroI_Click();
    void Pantalla_Click();

private:
    CommandContext &m_context;
};

} // namespace vorna
