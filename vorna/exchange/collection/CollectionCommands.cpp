/*
 * Runs the commands that import films from a CSV file or a Tellico collection and export the films
 * in view to CSV. Both imports first settle the edit in the grid, take a private copy of the
 * chosen file and open a film source over it. They then meet in importFilms(), which checks every
 * film, puts its questions to the user and only afterwards stores. The source is read twice, so
 * the copy beneath it has to live until importFilms() returns. Busy objects cover the long steps
 * and are gone again before a message is shown.
 */
#include "vorna/exchange/collection/CollectionCommands.h"

#include "common/core/ChosenFile.h"
#include "common/core/LongWork.h"
#include "common/core/SteppedDevice.h"
#include "common/core/TemporaryCopy.h"
#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/controls/WaitCursor.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/UndoHistory.h"
#include "vorna/exchange/collection/core/CsvExport.h"
#include "vorna/exchange/collection/core/CsvImport.h"
#include "vorna/exchange/collection/core/TellicoImport.h"

#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

namespace vorna {

namespace {

const QString ImportTitle = QStringLiteral("Importar CSV");
const QString ExportTitle = QStringLiteral("Exportar CSV");
const QString TellicoTitle = QStringLiteral("Importar Tellico");

// While a long step runs the window takes no command and shows the hourglass, and a progress text
// in panel 3; all undone at the end.
class Busy
{
public:
    explicit Busy(CommandContext &context)
        : m_context(context)
        , m_wait(context, WaitCursor::Commands::Refused)
    { }
    // The body runs before m_wait is destroyed, so the panel is cleared while commands are still
    // refused.
    ~Busy() { m_context.panel(3)->setText(QString()); }
    void show(const QString &text)
    {
        QLabel *panel = m_context.panel(3);
        panel->setText(text);
        // Painted at once, because a long step may not return to the event loop before the next
        // text.
        panel->repaint();
    }

private:
    CommandContext &m_context;
    WaitCursor m_wait;
};

// Work that lets the window's events run as it goes, and is never cancelled.
LongWork eventsRunning(Desktop &desktop)
{
    // The true tells the work to go on. The desktop is held by reference and must outlive the
    // work.
    return LongWork([&desktop] {
        desktop.doEvents();
        return true;
    });
}

// How a message names a row: by the film's name, by its row as a spreadsheet shows it, or by its
// line.
QString rowName(const import::RefusedRow &row)
{
    if (!row.name.isEmpty())
        return row.name;
    if (row.row > 0)
        return QStringLiteral("Fila %1 (línea %2)").arg(row.row).arg(row.line);
    return QStringLiteral("Línea %1").arg(row.line);
}

QString rowList(const import::RowReasons &rows)
{
    // The list may hold only the first rows while count is the total: with 10 listed out of 25,
    // the last line says "y 15 más". Every line ends in a return, so callers can append their next
    // sentence directly; no rows give an empty text.
    QString text;
    for (const import::RefusedRow &row : rows.first)
        text += rowName(row) + QStringLiteral(": ") + row.reason + QLatin1Char('\r');
    if (rows.count > rows.first.size())
        text += QStringLiteral("y %1 más\r").arg(rows.count - rows.first.size());
    return text;
}

// Titles one a line, each with its end mark, the first of them and how many more.
QString titleList(const import::TitleList &titles, const QString &end = {})
{
    QString text;
    for (const QString &title : titles.first)
        text += QStringLiteral("«%1%2»\r").arg(title, end);
    // As in rowList(), the count is the total and the list may be shorter.
    if (titles.count > titles.first.size())
        text += QStringLiteral("y %1 más\r").arg(titles.count - titles.first.size());
    return text;
}

// What makes a file no text, on its line.
QString notTextReason(const csv::NotText &error)
{
    const QString line = QStringLiteral("Línea %1: ").arg(error.line());
    switch (error.kind()) {
    case csv::NotText::Kind::Nul:
        return line + QStringLiteral("tiene un carácter nulo");
    case csv::NotText::Kind::UndefinedByte:
        // The byte is shown as upper-case hexadecimal, so 129 reads 0x81.
        return line
            + QStringLiteral("tiene el byte 0x%1, que no es ningún carácter en Windows-1252")
                  .arg(QString::number(error.byte(), 16).toUpper());
    case csv::NotText::Kind::BrokenUtf16:
        // Leaves the switch for the return below it, which also gives the function a result on
        // every path.
        break;
    }
    return line + QStringLiteral("tiene un carácter UTF-16 incompleto");
}

// A size the catalogue grows by, as Spanish writes it: "540 MB", "1,2 GB".
QString sizeText(qint64 bytes)
{
    constexpr double MB = 1 << 20;
    constexpr double GB = 1 << 30;
    // Below one GB the size is rounded to whole MB: 566231040 bytes give "540 MB", and less than
    // half an MB gives "0 MB". From one GB on it has one decimal with the Spanish comma, so
    // 1288490189 bytes give "1,2 GB".
    if (bytes < qint64(GB))
        return QStringLiteral("%1 MB").arg(qRound64(bytes / MB));
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(bytes / GB, 'f', 1) + QStringLiteral(" GB");
}

// The private copy of the file chosen for an import, taken through its one descriptor while the
// window is busy, which the import reads twice, to check and to store; none, once report has told
// why, for a file that is no regular file or passes the cap (told as capText). Raises for a file
// missing or unreadable.
std::unique_ptr<TemporaryCopy> importCopy(CommandContext &context, const QString &path, qint64 maxBytes,
    const QString &capText, const std::function<void(const QString &)> &report, LongWork &work)
{
    // The cap is given here and again to the copy below, since the file can grow between the two.
    ChosenFile chosen(path, maxBytes);
    switch (chosen.refusal()) {
    case ChosenFile::Refusal::NotRegular:
        report(QStringLiteral("El fichero no es un fichero normal (es una carpeta, un dispositivo o una tubería); "
                              "no se importa:\r%1")
                   .arg(path));
        return nullptr;
    case ChosenFile::Refusal::TooLarge:
        // Both texts go in with one call, so a "%1" within the path is left as it is.
        report(QStringLiteral("El fichero pasa de %1, lo más que se admite; no se importa:\r%2").arg(capText, path));
        return nullptr;
    default:
        // Returns when nothing was refused; the remaining refusals leave the function as errors.
        chosen.raiseIfRefused();
    }
    // Begins only after the refusals above, so their messages appear without the hourglass, and
    // ends when the function returns.
    const Busy busy(context);
    // Beside the catalogue, as a partial file that the next start removes when a kill leaves it.
    const QString catalogue = context.Data1.DatabaseName();
    auto copy = std::make_unique<TemporaryCopy>(QFileInfo(catalogue).absolutePath(), catalogue);
    // The error names the chosen file, since the user does not know the copy.
    if (!copy->copy(chosen, maxBytes, &work))
        throw RuntimeError::of(err::DeviceIO, path);
    return copy;
}

// The window's file dialog set for a file of the given extension, in the folder of the user's files.
CommonDialog &fileDialog(CommandContext &context, const QString &title, const QString &filter,
    const QString &extension = QStringLiteral("csv"))
{
    CommonDialog &dialog = context.CommonDialog1;
    // The dialog is shared with other commands, so every setting is made anew. With this one off,
    // cancelling gives an empty path instead of an error, which is what the callers test for.
    dialog.CancelError = false;
    dialog.DialogTitle = title;
    dialog.DefaultExt = extension;
    dialog.Filter = filter;
    dialog.InitDir = context.desktop.documentsFolder();
    return dialog;
}

} // namespace

CollectionCommands::CollectionCommands(CommandContext &context)
    : m_context(context)
{ }

void CollectionCommands::Importar_CSV_Click()
{
    importCsv(std::nullopt);
}

// A given path takes the place of the dialog; everything after it is the same for both.
void CollectionCommands::importCsv(const std::optional<QString> &given)
{
    Desktop &desktop = m_context.desktop;
    // The edit under way in the grid is settled before anything else. When that fails, the command
    // ends before a file is chosen.
    if (!m_context.grid().commitEditorAndRow())
        return;
    const QString path = given
        ? *given
        : fileDialog(m_context, QStringLiteral("Importar Películas desde CSV..."),
            QStringLiteral("Archivos CSV (*.csv;*.txt)|*.csv;*.txt|Todos los Archivos (*.*)|*.*"))
              .ShowOpen();
    if (path.isEmpty())
        return;

    auto report = [&](const QString &text) {
        desktop.message({ text, ImportTitle, QMessageBox::Information, QMessageBox::Ok });
    };
    // Declared before the copy, the device and the source, because the device and the import go on
    // using it until the end.
    LongWork work = eventsRunning(desktop);
    const auto copy = importCopy(m_context, path, import::MaxCsvFileBytes,
        QStringLiteral("%1 GB").arg(import::MaxCsvFileBytes >> 30), report, work);
    if (!copy)
        return;
    // The order of these locals matters: they are destroyed in reverse, so the source goes before
    // the device it reads, the device before the file, and the file is closed before its copy
    // goes.
    QFile copied(copy->path());
    if (!copied.open(QIODevice::ReadOnly))
        throw RuntimeError::of(err::DeviceIO, path);
    SteppedDevice device(copied, work);
    std::unique_ptr<import::CsvFilmSource> source;
    try {
        // Inside the try, so that unwinding ends the busy state before the handler shows its
        // message.
        const Busy busy(m_context);
        // Covers are named from the chosen file's folder.
        source = std::make_unique<import::CsvFilmSource>(device, QFileInfo(path).absolutePath());
    } catch (const csv::NotText &error) {
        report(QStringLiteral("El fichero no es un fichero CSV de texto:\r") + path + QStringLiteral("\r")
            + notTextReason(error));
        return;
    }
    // Without a title column no film can be named, so the columns found are listed to let the user
    // see which heading is missing.
    if (!source->hasTitle()) {
        report(QStringLiteral("El fichero no tiene columna de título (Titulo, Title o Nombre).\r"
                              "Columnas encontradas: ")
            + source->header().join(QStringLiteral(", ")));
        return;
    }
    importFilms(*source, ImportTitle, work);
}

// The steps are check, questions, store. Every question that can end the import is asked before
// storeImport() is called, so a refusal there leaves nothing half added. The source must be one
// that can be read a second time.
void CollectionCommands::importFilms(import::FilmSource &source, const QString &title, LongWork &work)
{
    Desktop &desktop = m_context.desktop;
    auto report = [&](const QString &text) {
        desktop.message({ text, title, QMessageBox::Information, QMessageBox::Ok });
    };
    // No is the default button, and anything but Yes counts as no.
    auto ask = [&](const QString &text) {
        return desktop.message(
                   { text, title, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No })
            == QMessageBox::Yes;
    };

    // One connection serves both the check and the store.
    const auto catalogue = Database::open(m_context.Data1.DatabaseName());
    // The lambda limits the busy state to the check, so the questions below find the window free
    // again, and lets the result be const.
    const import::ImportCheck check = [&] {
        const Busy busy(m_context);
        return import::checkImport(source, *catalogue, &work);
    }();
    // An empty file ends here too, with no rows listed after the sentence.
    if (check.accepted() == 0) {
        report(QStringLiteral("No hay ninguna película que importar.\r") + rowList(check.refused));
        return;
    }
    // The count is tested first, so the question appears only when there is something to ask; the
    // next one works the same way.
    if (check.refused.count > 0
        && !ask(QStringLiteral("Se rechazan %1 filas:\r").arg(check.refused.count) + rowList(check.refused)
            + QStringLiteral("¿Importar las demás?")))
        return;
    if (check.longTitles.count > 0
        && !ask(QStringLiteral("%1 películas tienen un título de más de %2 caracteres:\r")
                    .arg(check.longTitles.count)
                    .arg(import::MaxTitleLength)
            + titleList(check.longTitles, QStringLiteral("…"))
            + QStringLiteral("Se acortarán para que quepan, con el título entero en la primera línea de la Ficha.\r"
                             "¿Importar así?")))
        return;
    // Unlike the other questions, a no here does not end the import: it only leaves the repeated
    // films out. With no repeated titles the value stays true and has no effect.
    bool withRepeated = true;
    if (check.repeated() > 0)
        withRepeated
            = ask(QStringLiteral("%1 películas tienen un título que ya está en el catálogo.\r").arg(check.repeated())
                + titleList(check.repeatedTitles) + QStringLiteral("¿Importarlas también?"));
    // Worked out after the answer about repeated titles, which changes both the number of films
    // and the bytes.
    const qint64 bytes = check.bytesToStore(withRepeated);
    const int films = check.toStore(withRepeated);
    // These limits are thresholds for asking, not caps: passing either one asks once, a yes goes
    // on, and an import exactly at the limit is not asked about.
    if ((bytes > import::MaxImportBytes || films > import::MaxImportFilms)
        && !ask(QStringLiteral("La importación añadirá %1 películas (%2) al catálogo. ¿Continuar?")
                    .arg(films)
                    .arg(sizeText(bytes))))
        return;

    import::ImportResult result;
    {
        // The block ends the busy state before the summary. The progress function holds busy by
        // reference, so it may be called only while storeImport() runs.
        Busy busy(m_context);
        busy.show(QStringLiteral("Importando 0 de %1").arg(check.toStore(withRepeated)));
        result = import::storeImport(
            source, *catalogue, check, withRepeated,
            [&busy](int stored, int all) { busy.show(QStringLiteral("Importando %1 de %2").arg(stored).arg(all)); },
            &work);
    }
    // The films added are handed to the undo history as one range, by their first and last key.
    m_context.history().addedRange(result.firstKey, result.lastKey);
    QString summary = QStringLiteral("Se añadieron %1 películas al catálogo.").arg(result.added);
    const QString placed = source.summary();
    // The source's own note makes sense only when films were added.
    if (result.added > 0 && !placed.isEmpty())
        summary += QLatin1Char('\r') + placed;
    if (result.oneLineTitles > 0)
        summary += QStringLiteral("\rEn %1 títulos, cada salto de línea o tabulador pasa a ser un espacio.")
                       .arg(result.oneLineTitles);
    // These are covers, not films: each is listed with the reason it was left out.
    if (result.leftOut.count > 0)
        summary
            += QStringLiteral("\rSe dejaron fuera %1 carátulas:\r").arg(result.leftOut.count) + rowList(result.leftOut);
    report(summary);
    // Done last, so the grid shows the new films whatever filter was on before.
    m_context.showAllFilms();
}

void CollectionCommands::Exportar_CSV_Click()
{
    Desktop &desktop = m_context.desktop;
    if (!m_context.grid().commitEditorAndRow())
        return;
    // The export follows the record set now in view, so its absence is an error and not an empty
    // export.
    Recordset *view = m_context.Data1.Recordset();
    if (!view)
        throw RuntimeError::of(err::ObjectNotSet);
    CommonDialog &dialog = fileDialog(m_context, QStringLiteral("Exportar Películas a CSV..."),
        QStringLiteral("Archivos CSV (*.csv)|*.csv|Todos los Archivos (*.*)|*.*"));
    dialog.FileName = QStringLiteral("Peliculas.csv");
    const QString path = dialog.ShowSave();
    if (path.isEmpty())
        return;

    // A no still exports the films, only without pictures. The folder is derived from the chosen
    // path, so the question can come only after the dialog.
    const bool withCovers
        = desktop.message({ QStringLiteral("¿Exportar también las carátulas?\r"
                                           "Se guardan como imágenes en la carpeta ")
                  + csv::coverFolder(path),
              ExportTitle, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No })
        == QMessageBox::Yes;

    const auto catalogue = Database::open(m_context.Data1.DatabaseName());
    int written = 0;
    {
        Busy busy(m_context);
        // The writer gets the number of rows and a function from position to key, so the file
        // follows the films and the order of the view while their data comes from the catalogue.
        // No work object is passed here; the progress shows through the repaint in Busy::show().
        written = csv::writeCsv(
            *catalogue, view->RecordCount(), [view](int position) { return view->keyAt(position); }, path, withCovers,
            [&busy](int done, int all) { busy.show(QStringLiteral("Exportando %1 de %2").arg(done).arg(all)); });
    }
    // The path is made absolute so that the message tells the full place even for a relative name.
    QString done = QStringLiteral("Se exportaron %1 películas a\r").arg(written) + QFileInfo(path).absoluteFilePath();
    if (withCovers)
        done += QStringLiteral("\rcon las carátulas en la carpeta\r")
            + QFileInfo(csv::coverFolder(path)).absoluteFilePath();
    desktop.message({ done, ExportTitle, QMessageBox::Information, QMessageBox::Ok });
}

void CollectionCommands::Importar_Tellico_Click()
{
    importTellico(std::nullopt);
}

void CollectionCommands::importTellico(const std::optional<QString> &given)
{
    Desktop &desktop = m_context.desktop;
    // As for CSV, an edit that cannot be settled ends the command before the dialog.
    if (!m_context.grid().commitEditorAndRow())
        return;
    const QString path = given
        ? *given
        : fileDialog(m_context, QStringLiteral("Importar Colección de Tellico..."),
            QStringLiteral("Colecciones de Tellico (*.tc;*.xml)|*.tc;*.xml|Todos los Archivos (*.*)|*.*"),
            QStringLiteral("tc"))
              .ShowOpen();
    if (path.isEmpty())
        return;

    // A collection file holds no more than its entries may add up to.
    LongWork work = eventsRunning(desktop);
    // The cap is told in MB by shifting the bytes right by 20, one MB being 1 << 20.
    const auto copy = importCopy(
        m_context, path, tellico::MaxTotalBytes, QStringLiteral("%1 MB").arg(tellico::MaxTotalBytes >> 20),
        [&](const QString &text) {
            desktop.message({ text, TellicoTitle, QMessageBox::Information, QMessageBox::Ok });
        },
        work);
    if (!copy)
        return;
    // An optional lets the source be built inside the busy block and still live after it, until
    // importFilms() is done.
    std::optional<import::TellicoFilmSource> opened;
    {
        const Busy busy(m_context);
        // The source reads the private copy, so the messages below name the chosen path instead.
        opened.emplace(copy->path(), &work);
    }
    import::TellicoFilmSource &source = *opened;
    QString refused;
    // Each refusal must set a text: one without a case here would leave it empty, and the import
    // would go on with a source that has no films.
    switch (source.refusal()) {
    case tellico::Refusal::None:
        break;
    case tellico::Refusal::NotTellico:
        refused = QStringLiteral("El fichero no es una colección de Tellico:\r%1").arg(path);
        break;
    case tellico::Refusal::TooLarge:
        // The path is filled in last, so a "%" and digit within it cannot be taken for a place to
        // fill.
        refused = QStringLiteral("La colección descomprimida pasa de lo que se admite (%1 MB por entrada, %2 MB en "
                                 "total); no se importa:\r%3")
                      .arg(tellico::MaxEntryBytes >> 20)
                      .arg(tellico::MaxTotalBytes >> 20)
                      .arg(path);
        break;
    case tellico::Refusal::BadEntryName:
        refused = QStringLiteral("El fichero tiene una entrada con un nombre no admitido (%1); no se importa:\r%2")
                      .arg(source.badName(), path);
        break;
    case tellico::Refusal::Entities:
        refused = QStringLiteral("El fichero declara entidades XML, que no se admiten; no se importa:\r%1").arg(path);
        break;
    case tellico::Refusal::OtherType:
        // The number from the file is shown with its name, so a type of 2 reads "2 (libros)".
        refused = QStringLiteral("La colección de Tellico es de tipo %1 (%2), no de películas; no se importa.")
                      .arg(source.type(), import::TellicoFilmSource::typeName(source.type()));
        break;
    case tellico::Refusal::TooDeep:
        refused = QStringLiteral("La entrada %1 anida más de %2 elementos; no se importa:\r%3")
                      .arg(source.deepEntry())
                      .arg(import::TellicoFilmSource::MaxDepth)
                      .arg(path);
        break;
    case tellico::Refusal::TooManyFields:
        refused = QStringLiteral("La colección tiene más de %1 campos; no se importa:\r%2")
                      .arg(import::TellicoFilmSource::MaxFields)
                      .arg(path);
        break;
    }
    // An empty text stands for no refusal.
    if (!refused.isEmpty()) {
        desktop.message({ refused, TellicoTitle, QMessageBox::Information, QMessageBox::Ok });
        return;
    }
    importFilms(source, TellicoTitle, work);
}

} // namespace vorna
