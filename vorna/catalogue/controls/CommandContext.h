#pragma once

#include "vorna/catalogue/controls/CommonDialog.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

class QAction;
class QLabel;
class QMainWindow;

namespace vorna {

class Data;
class Desktop;
class GridController;
class UndoHistory;

// What the main window lends each feature's commands: the window, the desktop layer, the
// catalogue view Data1 and the private cursor Data2, the shared file dialog, the grid, the status
// bar's panels, the one way a command is run and wired, the one way Data1's view is replaced, and
// the end of the program. It tells when Data1's view changes.
class CommandContext : public QObject
{
    Q_OBJECT

public:
    CommandContext(QMainWindow &window, Desktop &desktop, Data &Data1, Data &Data2);

    // The title of boxes that carry no title of their own.
    static QString applicationTitle();

    QMainWindow &window;
    Desktop &desktop;
    Data &Data1;
    Data &Data2;
    // The window's file dialog, shared by every command that asks for a file.
    CommonDialog CommonDialog1;

    GridController &grid() const { return *m_grid; }
    void setGrid(GridController &grid);

    // The changes to undo and the deleted films.
    UndoHistory &history() const { return *m_history; }
    void setHistory(UndoHistory &history) { m_history = &history; }

    // A status bar panel, numbered from 1.
    QLabel *panel(int number) const { return m_panels.at(number - 1); }
    void addPanel(QLabel *panel) { m_panels << panel; }
    // A file of the program folder, and the catalogue's among them.
    QString programFile(const QString &name) const;
    QString catalogueFile() const { return programFile(QStringLiteral("peliculas.mdb")); }

    // Panel 1: the number of rows of Data1's view.
    void totaliza();

    // Replaces Data1's view by a statement and shows its count, once what the user changed in the
    // current row is stored; a refused change has been reported and keeps the view as it is.
    void showView(const QString &statement, const QVariantList &parameters = {});
    // The view "Todas": every film, by title.
    void showAllFilms();

    // Attaches Data1 and Data2 to the catalogue file, its key index kept first, or lets them go
    // of it.
    void attachCatalogue();
    void detachCatalogue();
    // Attaches the bindings to the catalogue afresh and shows every film: after another program
    // restored a backup into it.
    void reloadCatalogue();

    // True while the catalogue is the one the window shows. When another program has restored a
    // backup into it, says so, then drops what was typed, shows every film of the catalogue as it
    // is now and signals catalogueReplaced: false then. What comes before every write and every
    // row change.
    bool keepsCatalogue();

    // Runs a command: an open cell editor is committed first, the catalogue checked as
    // keepsCatalogue() does (a replaced one runs no command), and a failure the command does not
    // handle itself is shown with its description (failure styles: FailureStyle.h).
    void runCommand(const std::function<void()> &command);
    // The one wiring of a command: runs it through runCommand each time the action is triggered.
    void onTriggered(QAction *action, std::function<void()> command);
    // A command that reads the current film: it runs once the current row, an open cell editor
    // included, is stored; a refused store has been reported and the command does not run.
    std::function<void()> storeFirst(std::function<void()> command);
    // Start-up's style: a failing step shows its number alone and the program ends.
    void showNumberAndEnd(const std::function<void()> &step);

    // Stores the current row, an open cell editor included, before the program may end: false
    // when the store was refused, which has been reported.
    bool storeBeforeClosing();
    // As Salir: ends the program once the current row is stored; a refused store keeps it open.
    void endProgram();

signals:
    // The catalogue's films were replaced by a restore, made here or by another program: what a
    // listener remembers of the films shown before (an undo history) no longer holds.
    void catalogueReplaced();
    // Data1 holds another view, or films were added to it or deleted from it.
    void viewChanged();
    // A film of Data1's view, by its position, was stored with changes.
    void filmUpdated(int position);
    // The window takes no command (false) while a long step runs, and takes them again (true).
    void takingCommands(bool taking);

private:
    friend class WaitCursor;

    void followView();

    GridController *m_grid = nullptr; // owned by the grid widget
    UndoHistory *m_history = nullptr;
    QList<QLabel *> m_panels;
    bool m_reloading = false;
    int m_refusals = 0; // the wait cursors alive that keep the window from taking commands
};

} // namespace vorna
