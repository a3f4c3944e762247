#pragma once

#include <QString>

#include <optional>

namespace vorna {

class CommandContext;
class LongWork;

namespace import {
class FilmSource;
}

// Moving a collection in and out: films imported from a CSV file or a Tellico collection, the
// current view exported to a CSV file.
class CollectionCommands
{
public:
    explicit CollectionCommands(CommandContext &context);

    void Importar_CSV_Click();
    void Exportar_CSV_Click();
    void Importar_Tellico_Click();
    // The import commands on a file given, by a drop, instead of one chosen in the dialog.
    void importCsv(const std::optional<QString> &given);
    void importTellico(const std::optional<QString> &given);

private:
    // Checks, asks about refused rows and repeated titles, stores and reports, in boxes titled so;
    // the report adds what the source says of where its fields went. The work lets the
    // window's events run as the films are read.
    void importFilms(import::FilmSource &source, const QString &title, LongWork &work);

    CommandContext &m_context;
};

} // namespace vorna
