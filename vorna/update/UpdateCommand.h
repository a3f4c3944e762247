#pragma once

#include <memory>

namespace vorna {

class CommandContext;
class Inet;

// The online update command: checks the update location for another version and
// hands over to the updater.
class UpdateCommand
{
public:
    explicit UpdateCommand(CommandContext &context);
    ~UpdateCommand();

    void Actualiza_Internet_Click();

private:
    Inet &transferControl();

    CommandContext &m_context;
    std::unique_ptr<Inet> m_inet; // Inet1, a child of the window so long as it lives
};

} // namespace vorna
