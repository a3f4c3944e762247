// The main window's listing commands: "en Fichero" and "en Pantalla" of the menu "Imprimir".
#include "vorna/catalogue/Form1.h"

#include "vorna/listings/Report.h"
#include "vorna/listings/ReportPreview.h"
#include "vorna/listings/TextListing.h"

#include "common/Desktop.h"

namespace vorna {

void Form1::FicheroI_Click()
{
    writeTextListing(
        Data2, programFile(QStringLiteral("Peliculas.TXT")), QDate::currentDate(), [this] { desktop().doEvents(); });
    desktop().message({ QStringLiteral("Se genero el Fichero <PELICULAS.TXT>"), QStringLiteral("Generación Terminada"),
        QMessageBox::Information, QMessageBox::Ok });
}

void Form1::Pantalla_Click()
{
    // The template names what the report shows and where its data lives; the report reads the
    // catalogue afresh on every run, and the preview opens without waiting for the user.
    auto *preview = new ReportPreview(
        Report::run(programFile(QStringLiteral("listado.rpt"))), desktop(),
        [this](const std::function<void()> &command) { runCommand(command); }, this);
    preview->show();
}

} // namespace vorna
