#pragma once

namespace vorna {

class CommandContext;
class ViewCommands;

// Backing up the catalogue to a file of the user's choice and restoring it from one.
class BackupCommands
{
public:
    BackupCommands(CommandContext &context, ViewCommands &views);

    // Writes a consistent, checked copy of the catalogue to a chosen file and says where it went.
    void Copia_Seguridad_Click();
    // Checks a chosen backup as a received file and builds a new catalogue of its films alone,
    // showing the progress with a cancel while the window takes no command; then asks, keeps the
    // catalogue as a dated backup beside it, puts the new catalogue's content in its place and
    // shows every film.
    void Restaurar_Copia_Click();

    // Attaches the bindings to the catalogue afresh and shows every film: after another program
    // restored a backup into it.
    void reloadCatalogue();

private:
    // Lets the catalogue view and the private cursor go of the catalogue file.
    void detachCatalogue();
    // Attaches the catalogue view and the private cursor to the catalogue file again.
    void attachCatalogue();

    CommandContext &m_context;
    ViewCommands &m_views;
};

} // namespace vorna
