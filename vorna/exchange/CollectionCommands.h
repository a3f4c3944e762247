#pragma once

namespace vorna {

class CommandContext;
class ViewCommands;

// Moving a collection in and out: films imported from a CSV file, the current view exported to one.
class CollectionCommands
{
public:
    CollectionCommands(CommandContext &context, ViewCommands &views);

    void Importar_CSV_Click();
    void Exportar_CSV_Click();

private:
    CommandContext &m_context;
    ViewCommands &m_views;
};

} // namespace vorna
