/*
 * Runs the window's commands and guards the catalogue view they work on. A triggered action goes
 * through runCommand(), which commits the open editor, asks keepsCatalogue() and shows any failure
 * the command lets out. The grid asks the same check through the callback given by setGrid(),
 * which has to be called before the first command. Views change through showView(), which stores
 * the current row first, and followView() passes the recordset's row signals on as the context's
 * own.
 */
#include "vorna/catalogue/controls/CommandContext.h"

#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"
#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/KeyIndex.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QScopeGuard>

#include <new>

namespace vorna {

CommandContext::CommandContext(QMainWindow &window, Desktop &desktop, Data &Data1, Data &Data2)
    : window(window)
    , desktop(desktop)
    , Data1(Data1)
    , Data2(Data2)
    , CommonDialog1(desktop)
{
    connect(&Data1, &Data::refreshed, this, &CommandContext::followView);
}

void CommandContext::followView()
{
    // The row signals belong to the recordset, so they are connected anew at each refresh. A
    // binding without one still announces the changed view.
    if (Recordset *recordset = Data1.Recordset()) {
        connect(recordset, &Recordset::rowAppended, this, &CommandContext::viewChanged);
        connect(recordset, &Recordset::rowRemoved, this, &CommandContext::viewChanged);
        connect(recordset, &Recordset::rowUpdated, this, &CommandContext::filmUpdated);
    }
    emit viewChanged();
}

void CommandContext::setGrid(GridController &grid)
{
    m_grid = &grid;
    grid.setCatalogueCheck([this] { return keepsCatalogue(); });
}

bool CommandContext::keepsCatalogue()
{
    // The reload itself moves the grid to the first film.
    if (m_reloading || !Data1.isReplaced())
        return true;
    desktop.message({ RuntimeError::of(err::CatalogueReplaced).description(), applicationTitle(),
        QMessageBox::Information, QMessageBox::Ok });
    // Only once the user was told.
    m_grid->undoRow();
    // The typed changes had to be dropped before this, since the reload goes through showView(),
    // which would otherwise store them into the new catalogue. The flag stays set until the
    // function ends, so a check made by a listener of catalogueReplaced returns true at once.
    m_reloading = true;
    const auto reloaded = qScopeGuard([this] { m_reloading = false; });
    reloadCatalogue();
    emit catalogueReplaced();
    return false;
}

QString CommandContext::applicationTitle()
{
    return QStringLiteral("Vorna");
}

QString CommandContext::programFile(const QString &name) const
{
    return inFolder(desktop.programFolder(), name);
}

void CommandContext::totaliza()
{
    // Having no recordset is an error, not a count of zero.
    const Recordset *recordset = Data1.Recordset();
    if (!recordset)
        throw RuntimeError::of(err::ObjectNotSet);
    panel(1)->setText(QStringLiteral("Total Registros = %1").arg(recordset->RecordCount()));
}

void CommandContext::showView(const QString &statement, const QVariantList &parameters)
{
    if (!m_grid->commitRow())
        return;
    Data1.setRecordSource(statement, parameters);
    Data1.Refresh();
    totaliza();
}

void CommandContext::showAllFilms()
{
    showView(QStringLiteral("SELECT * from Peliculas ORDER BY Titulo"));
}

void CommandContext::attachCatalogue()
{
    const QString catalogue = catalogueFile();
    keepKeyIndex(catalogue);
    for (Data *data : { &Data1, &Data2 }) {
        data->setDatabaseName(catalogue);
        data->Refresh();
    }
}

void CommandContext::detachCatalogue()
{
    for (Data *data : { &Data1, &Data2 }) {
        data->setDatabaseName(QString());
        data->Refresh();
    }
}

void CommandContext::reloadCatalogue()
{
    // New connections, which know the catalogue's mark as it is now.
    detachCatalogue();
    // The bindings must be attached before showAllFilms() can run its statement on Data1.
    attachCatalogue();
    showAllFilms();
}

void CommandContext::runCommand(const std::function<void()> &command)
{
    // A cell still being edited keeps its text as the row's change before any command runs.
    m_grid->commitEditor();
    auto report = [this](const RuntimeError &error) {
        desktop.message({ error.description(), applicationTitle(), QMessageBox::Critical, QMessageBox::Ok });
    };
    try {
        // When the check fails the user has already been told and the catalogue reloaded, so the
        // command is dropped without another message.
        if (keepsCatalogue())
            command();
    } catch (const RuntimeError &error) {
        // Another program's restore met by a write of the command itself.
        if (error.number() == err::CatalogueReplaced && !keepsCatalogue())
            return;
        report(error);
    } catch (const std::bad_alloc &) {
        // Caught ahead of std::exception, its base class, which would otherwise report it as an
        // internal error.
        report(RuntimeError::of(err::OutOfMemory));
    } catch (const std::exception &error) {
        report(RuntimeError::of(err::InternalError, QString::fromLocal8Bit(error.what())));
    }
}

void CommandContext::onTriggered(QAction *action, std::function<void()> command)
{
    // With the window as context object, the connection ends when the window is destroyed.
    QObject::connect(
        action, &QAction::triggered, &window, [this, command = std::move(command)] { runCommand(command); });
}

std::function<void()> CommandContext::storeFirst(std::function<void()> command)
{
    // Only wraps the command; the row is stored each time the returned function is called, not
    // here.
    return [this, command = std::move(command)] {
        if (m_grid->commitEditorAndRow())
            command();
    };
}

bool CommandContext::storeBeforeClosing()
{
    // Before start-up there is no row, and nothing to store.
    return m_grid->commitEditorAndRow();
}

void CommandContext::endProgram()
{
    if (storeBeforeClosing())
        desktop.endProgram();
}

void CommandContext::showNumberAndEnd(const std::function<void()> &step)
{
    try {
        // Only a RuntimeError ends the program here; other exceptions pass to the caller. The end
        // does not go through endProgram() of this class, so no row is stored first.
        step();
    } catch (const RuntimeError &error) {
        desktop.message({ QString::number(error.number()), applicationTitle(), QMessageBox::NoIcon, QMessageBox::Ok });
        desktop.endProgram();
    }
}

} // namespace vorna
