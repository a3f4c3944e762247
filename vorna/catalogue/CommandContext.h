#pragma once

#include "vorna/catalogue/CommonDialog.h"

#include <QList>
#include <QObject>
#include <QString>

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
// bar's panels, and the one way a command is run and wired. It tells when Data1's view changes.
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
    void setGrid(GridController &grid) { m_grid = &grid; }

    // The changes to undo and the deleted films.
    UndoHistory &history() const { return *m_history; }
    void setHistory(UndoHistory &history) { m_history = &history; }

    // A status bar panel, numbered from 1.
    QLabel *panel(int number) const { return m_panels.at(number - 1); }
    void addPanel(QLabel *panel) { m_panels << panel; }
    // A file of the program folder.
    QString programFile(const QString &name) const;

    // Panel 1: the number of rows of Data1's view.
    void totaliza();

    // Runs a command: an open cell editor is committed first, and a failure the command does not
    // handle itself is shown with its description (failure styles: FailureStyle.h).
    void runCommand(const std::function<void()> &command);
    // The one wiring of a command: runs it through runCommand each time the action is triggered.
    void onTriggered(QAction *action, std::function<void()> command);
    // A command that reads the current film: it runs once the current row, an open cell editor
    // included, is stored; a refused store has been reported and the command does not run.
    std::function<void()> storeFirst(std::function<void()> command);
    // Start-up's style: a failing step shows its number alone and the program ends.
    void showNumberAndEnd(const std::function<void()> &step);

    // The window's own: stores the current row before the program may end (false when refused),
    // and ends it as Salir does. Set by the window.
    std::function<bool()> storeBeforeClosing;
    std::function<void()> Salir_Click;

signals:
    // Data1 holds another view, or films were added to it or deleted from it.
    void viewChanged();
    // A film of Data1's view, by its position, was stored with changes.
    void filmUpdated(int position);

private:
    void followView();

    GridController *m_grid = nullptr; // owned by the grid widget
    UndoHistory *m_history = nullptr;
    QList<QLabel *> m_panels;
};

} // namespace vorna
