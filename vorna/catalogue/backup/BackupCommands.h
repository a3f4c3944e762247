#pragma once

namespace vorna {

class CommandContext;

// Backing up the catalogue to a file of the user's choice and restoring it from one.
class BackupCommands
{
public:
    explicit BackupCommands(CommandContext &context);

    // Writes a consistent, checked copy of the catalogue to a chosen file and says where it went.
    void Copia_Seguridad_Click();
    // Checks a chosen backup as a received file and builds a new catalogue of its films alone,
    // showing the progress with a cancel while the window takes no command; then asks, keeps the
    // catalogue as a dated backup beside it, puts the new catalogue's content in its place and
    // shows every film.
    void Restaurar_Copia_Click();

private:
    CommandContext &m_context;
};

} // namespace vorna
