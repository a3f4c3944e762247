/*
 * Runs the exchange commands: saving the current film to an exchange file, loading a film from
 * one, and converting the whole catalogue. Data1 supplies the film to save and takes the loaded
 * one, Data2 goes to the full conversion, and Data3 is the exchange binding the operations share.
 * Carga_Intercambio_Click passes no file to cargaIntercambio, which then asks for one. Saving and
 * converting let errors pass to their caller, while loading handles them inside its own wrapper.
 */
#include "vorna/exchange/ExchangeCommands.h"

#include "common/core/PartialFile.h"
#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/WaitCursor.h"
#include "vorna/catalogue/engine/FailureStyle.h"
#include "vorna/exchange/core/ExchangeName.h"
#include "vorna/exchange/core/ExchangeReader.h"
#include "vorna/exchange/core/ExchangeRow.h"
#include "vorna/exchange/core/ExchangeWriter.h"

#include <QLabel>
#include <QMainWindow>

namespace vorna {

namespace {

// Turns a binding without a recordset into a runtime error, so callers can use the reference
// without a test of their own.
Recordset &openRecordset(const Data &data)
{
    if (!data.Recordset())
        throw RuntimeError::of(err::ObjectNotSet);
    return *data.Recordset();
}

// The open dialog of the loader; cancelling raises the cancel error.
QString chooseExchangeFile(CommonDialog &dialog, const QString &programFolder)
{
    // Makes cancelling leave by an exception, so cargaIntercambio never goes on with an empty
    // path.
    dialog.CancelError = true;
    dialog.DialogTitle = QStringLiteral("Seleccionar Archivo de Intercambio...");
    dialog.DefaultExt = QStringLiteral("int");
    dialog.Filter = QStringLiteral("Archivos de Intercambio int|*.int|Todos los Archivos (*.*)|*.*");
    dialog.InitDir = programFolder;
    return dialog.ShowOpen();
}

} // namespace

ExchangeCommands::ExchangeCommands(CommandContext &context)
    : m_context(context)
{ }

void ExchangeCommands::Crea_Registro_de_Intercambio()
{
    removeAbandonedPartialFiles(m_context.desktop.programFolder());
    exchange::writeExchangeFile(Data3, openRecordset(m_context.Data1), m_context.desktop.programFolder());
}

void ExchangeCommands::Crea_Intercambio_Click()
{
    Crea_Registro_de_Intercambio();
    // Reached only when the write succeeded. The path is worked out again from the title, so the
    // current row must still be the one written.
    const QString title = openRecordset(m_context.Data1).Fields(QStringLiteral("titulo")).Value().toString();
    m_context.desktop.message({ exchange::exchangeFilePath(m_context.desktop.programFolder(), title),
        QStringLiteral("Creado Registro de Intercambio en..."), QMessageBox::Information, QMessageBox::Ok });
}

void ExchangeCommands::Carga_Intercambio_Click()
{
    cargaIntercambio(std::nullopt);
}

void ExchangeCommands::cargaIntercambio(const std::optional<QString> &given)
{
    // Every failure ends the command silently, with the catalogue as it was; only a full or failing
    // disk is reported: the received file's, or the catalogue's while the file is copied beside it
    // or the film is stored.
    failure::endsSilently([&] {
        try {
            const QString path
                = given ? *given : chooseExchangeFile(m_context.CommonDialog1, m_context.desktop.programFolder());
            // Data3 stands for the chosen file while it is read, by a reader of its own.
            Data3.setDatabaseName(path);
            Data3.setRecordSource(exchange::FilmsTable);
            // The film is read completely before the catalogue is touched, so a refused file adds
            // nothing.
            const exchange::ExchangeFilm film = exchange::readExchangeFile(path, m_context.Data1.DatabaseName());
            exchange::addExchangeFilm(openRecordset(m_context.Data1), film);
            exchange::detachExchange(Data3);
            m_context.showAllFilms();
        } catch (...) {
            // Data3 must not stay attached after a failure. This also runs when showAllFilms
            // throws, after the detach above, so detaching has to be harmless on an idle binding.
            exchange::detachExchange(Data3);
            throw;
        }
    });
}

void ExchangeCommands::Genera_Todos_INT_Click()
{
    Desktop &desktop = m_context.desktop;
    const auto answer = desktop.message({ QStringLiteral("Esta ópcion puede llevar varios minutos\r"
                                                         "Desea Continuar.. ?"),
        QStringLiteral("Atención..."), QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No });
    if (answer != QMessageBox::Yes)
        return;

    removeAbandonedPartialFiles(desktop.programFolder());
    {
        // The inner block ends the wait cursor before the closing message appears.
        const WaitCursor wait(m_context);
        exchange::writeAllExchangeFiles(
            m_context.Data2, Data3, desktop.programFolder(), [&desktop] { desktop.doEvents(); },
            [this](int written, int total) {
                // With 3 of 120 films written the panel reads "Convirtiendo 3  de  120".
                m_context.panel(3)->setText(QStringLiteral("Convirtiendo %1  de  %2").arg(written).arg(total));
            });
    }
    desktop.message({ QStringLiteral("Base de datos convertida a archivos de Intercambio\r"
                                     "Se crearon los archivos INT en ")
            + desktop.programFolder(),
        QStringLiteral("Terminado"), QMessageBox::Information, QMessageBox::Ok });
    m_context.panel(3)->setText(QString());
}

} // namespace vorna
