#pragma once

#include <QtGlobal>

#include <memory>

class QAction;

namespace vorna {

class CommandContext;
class DeletedFilmsWindow;
class UndoHistory;

// The commands of "Edición": undo and redo of the stored changes, and the deleted films with
// their recovery.
class UndoCommands
{
public:
    UndoCommands(CommandContext &context, UndoHistory &history);
    ~UndoCommands();

    void Deshacer_Click();
    void Rehacer_Click();
    void Peliculas_Borradas_Click();

    // Brings a deleted film back, as "Recuperar" does; it becomes the current film.
    void recover(qint64 id);

    // The window of the deleted films, once shown.
    DeletedFilmsWindow *deletedFilmsWindow() const { return m_window.get(); }

private:
    void step(bool undoing);
    // Shows Data1's view afresh, the film of key current when it is there.
    void showFilm(qint64 key);

    CommandContext &m_context;
    UndoHistory &m_history;
    std::unique_ptr<DeletedFilmsWindow> m_window;
};

} // namespace vorna
