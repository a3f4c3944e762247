// The exchange commands: write the current film to an exchange file, add the film of a received
// one, and turn the whole catalogue into exchange files.
#include "vorna/catalogue/Form1.h"

#include "common/Desktop.h"
#include "vorna/exchange/ExchangeName.h"
#include "vorna/exchange/ExchangeReader.h"
#include "vorna/exchange/ExchangeRow.h"
#include "vorna/exchange/ExchangeWriter.h"
#include "common/PartialFile.h"

#include <QLabel>
#include <QPointer>

namespace vorna {

namespace {

Recordset &openRecordset(const Data &data)
{
    if (!data.Recordset())
        throw RuntimeError::of(err::ObjectNotSet);
    return *data.Recordset();
}

// The open dialog of the loader; cancelling raises the cancel error.
QString chooseExchangeFile(CommonDialog &dialog, const QString &programFolder)
{
    dialog.CancelError = true;
    dialog.DialogTitle = QStringLiteral("Seleccionar Archivo de Intercambio...");
    dialog.DefaultExt = QStringLiteral("int");
    dialog.Filter = QStringLiteral("Archivos de Intercambio int|*.int|Todos los Archivos (*.*)|*.*");
    dialog.InitDir = programFolder;
    return dialog.ShowOpen();
}

} // namespace

void Form1::Crea_Registro_de_Intercambio()
{
    removeAbandonedPartialFiles(m_desktop.programFolder());
    exchange::writeExchangeFile(Data3, openRecordset(Data1), m_desktop.programFolder());
}

void Form1::Crea_Intercambio_Click()
{
    Crea_Registro_de_Intercambio();
    const QString title = openRecordset(Data1).Fields(QStringLiteral("titulo")).Value().toString();
    m_desktop.message({exchange::exchangeFilePath(m_desktop.programFolder(), title),
                       QStringLiteral("Creado Registro de Intercambio en..."), QMessageBox::Information,
                       QMessageBox::Ok});
}

void Form1::Carga_Intercambio_Click()
{
    // Every failure ends the command silently, with the catalogue as it was; only a catalogue
    // that cannot be written for a full or failing disk is reported.
    bool reading = true;
    try {
        const QString path = chooseExchangeFile(CommonDialog1, m_desktop.programFolder());
        // Data3 stands for the chosen file while it is read, by a reader of its own.
        Data3.setDatabaseName(path);
        Data3.setRecordSource(exchange::FilmsTable);
        const exchange::ExchangeFilm film = exchange::readExchangeFile(path);
        reading = false;
        exchange::addExchangeFilm(openRecordset(Data1), film);
        exchange::detachExchange(Data3);
        Todas_Click();
    } catch (const RuntimeError &error) {
        exchange::detachExchange(Data3);
        if (!reading && error.isStorageFailure())
            throw;
    } catch (const std::exception &) {
        exchange::detachExchange(Data3);
    }
}

void Form1::Genera_Todos_INT_Click()
{
    const auto answer
        = m_desktop.message({QStringLiteral("Esta ópcion puede llevar varios minutos\r"
                                            "Desea Continuar.. ?"),
                             QStringLiteral("Atención..."), QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No});
    if (answer != QMessageBox::Yes)
        return;

    removeAbandonedPartialFiles(m_desktop.programFolder());
    int written = 0;
    Data2.setRecordSource(QStringLiteral("SELECT * from peliculas ORDER BY Titulo"));
    Data2.Refresh();
    // Other commands run while the walk yields; should one of them replace Data2's record set, the
    // walk ends instead of reading rows that are gone.
    const QPointer<Recordset> films = &openRecordset(Data2);
    int total = 0;
    if (films->RecordCount() > 0) {
        films->MoveLast();
        total = films->RecordCount();
        films->MoveFirst();
    }
    setCursor(Qt::WaitCursor);
    while (!films->Eof()) {
        m_desktop.doEvents();
        if (!films)
            throw RuntimeError::of(err::NoCurrentRecord);
        exchange::writeExchangeFile(Data3, *films, m_desktop.programFolder());
        ++written;
        panel(3)->setText(QStringLiteral("Convirtiendo %1  de  %2").arg(written).arg(total));
        films->MoveNext();
    }
    setCursor(Qt::ArrowCursor);
    m_desktop.message({QStringLiteral("Base de datos convertida a archivos de Intercambio\r"
                                      "Se crearon los archivos INT en ")
                           + m_desktop.programFolder(),
                       QStringLiteral("Terminado"), QMessageBox::Information, QMessageBox::Ok});
    panel(3)->setText(QString());
}

} // namespace vorna
