#include "vorna/listings/ListingCommands.h"

#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/listings/Report.h"
#include "vorna/listings/ReportPreview.h"
#include "vorna/listings/core/TextListing.h"

#include <QMainWindow>

namespace vorna {

ListingCommands::ListingCommands(CommandContext &context)
    : m_context(context)
{ }

void ListingCommands::FicheroI_Click()
{
    Desktop &desktop = m_context.desktop;
    writeTextListing(m_context.Data2, m_context.programFile(QStringLiteral("Peliculas.TXT")), QDate::currentDate(),
        [&desktop] { desktop.doEvents(); });
    desktop.message({ QStringLiteral("Se genero el Fichero <PELICULAS.TXT>"), QStringLiteral("Generación Terminada"),
        QMessageBox::Information, QMessageBox::Ok });
}

void ListingCommands::Pantalla_Click()
{
    // The template names what the report shows and where its data lives; the report reads the
    // catalogue afresh on every run, and the preview opens without waiting for the user.
    auto *preview = new ReportPreview(
        Report::run(m_context.programFile(QStringLiteral("listado.rpt"))), m_context.desktop,
        [this](const std::function<void()> &command) { m_context.runCommand(command); }, &m_context.window);
    preview->show();
}

} // namespace vorna
