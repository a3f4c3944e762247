/*
 * Undoes and redoes stored changes and recovers deleted films, then brings the screen in line. The
 * history makes the change and returns a film's key; showFilm refreshes Data1, the count and the
 * open window of deleted films, and moves the grid to that key. When the catalogue is replaced,
 * the history is cleared.
 */
#include "vorna/catalogue/undo/UndoCommands.h"

#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/controls/WaitCursor.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/UndoHistory.h"
#include "vorna/catalogue/undo/DeletedFilmsWindow.h"

#include <QMainWindow>

namespace vorna {

namespace {

void forgetChangesOfReplacedCatalogue(CommandContext &context)
{
    if (context.history().clear())
        context.desktop.message({ QStringLiteral("El catálogo se ha sustituido por una copia: los cambios hechos "
                                                 "antes ya no se pueden deshacer ni rehacer."),
            CommandContext::applicationTitle(), QMessageBox::Information, QMessageBox::Ok });
}

} // namespace

// The connected lambda holds the context alone and has it as receiver, so it does not depend on
// the lifetime of this object.
UndoCommands::UndoCommands(CommandContext &context, UndoHistory &history)
    : m_context(context)
    , m_history(history)
{
    // A restore, here or by another program, leaves nothing of the history to undo.
    QObject::connect(&context, &CommandContext::catalogueReplaced, &context,
        [&context] { forgetChangesOfReplacedCatalogue(context); });
}

UndoCommands::~UndoCommands() = default;

void UndoCommands::Deshacer_Click()
{
    step(true);
}

void UndoCommands::Rehacer_Click()
{
    step(false);
}

void UndoCommands::step(bool undoing)
{
    if (!(undoing ? m_history.canUndo() : m_history.canRedo()))
        return;
    // Undoing or redoing an import moves all its films.
    const qint64 key = [&] {
        // The wait cursor ends with this lambda, before showFilm moves the grid.
        const WaitCursor wait(m_context);
        return undoing ? m_history.undo() : m_history.redo();
    }();
    showFilm(key);
}

void UndoCommands::Peliculas_Borradas_Click()
{
    // Built on first use and kept, so closing the window merely hides it. Its callback stores what
    // was typed before it recovers.
    if (!m_window)
        m_window = std::make_unique<DeletedFilmsWindow>(&m_context.window,
            [this](qint64 id) { m_context.runCommand(m_context.storeFirst([this, id] { recover(id); })); });
    m_window->showFilms(m_history.deletedFilms());
    m_window->show();
    m_window->raise();
}

void UndoCommands::recover(qint64 id)
{
    showFilm(m_history.recover(id));
}

void UndoCommands::showFilm(qint64 key)
{
    Data &Data1 = m_context.Data1;
    Data1.Refresh();
    m_context.totaliza();
    if (m_window && m_window->isVisible())
        m_window->showFilms(m_history.deletedFilms());
    // Key 0 leaves the grid where the refresh put it, and so does a key that the current view
    // leaves out. With rows of keys 7, 12 and 31, key 12 moves the grid to position 1.
    Recordset *recordset = Data1.Recordset();
    if (!key || !recordset)
        return;
    // Through the grid's own row change, so that the grid, the details and the covers follow.
    for (int position = 0; position < recordset->RecordCount(); ++position)
        if (recordset->keyAt(position) == key) {
            m_context.grid().moveToRow(position);
            return;
        }
}

} // namespace vorna
