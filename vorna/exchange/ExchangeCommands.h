#pragma once

#include "vorna/catalogue/engine/Data.h"

#include <optional>

namespace vorna {

class CommandContext;

// The exchange commands: write the current film to an exchange file, add the
// film of a received one, and turn the whole catalogue into exchange files.
class ExchangeCommands
{
public:
    explicit ExchangeCommands(CommandContext &context);

    void Crea_Registro_de_Intercambio();
    void Crea_Intercambio_Click();
    void Carga_Intercambio_Click();
    // The load on a file given, by a drop, instead of one chosen in the dialog.
    void cargaIntercambio(const std::optional<QString> &given);
    void Genera_Todos_INT_Click();

    // The exchange binding, attached only during one exchange operation.
    Data Data3;

private:
    CommandContext &m_context;
};

} // namespace vorna
