#pragma once

namespace vorna {

class CommandContext;

// The online update command: checks the update location for another version and
// hands over to the updater.
class UpdateCommand
{
public:
    explicit UpdateCommand(CommandContext &context);

    void Actualiza_Internet_Click();

private:
    CommandContext &m_context;
};

} // namespace vorna
