#pragma once

#include "vorna/catalogue/controls/BoundControls.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/RecordsetModel.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/UndoHistory.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

namespace Ui {
class Form1;
}

namespace vorna {

class BackupCommands;
class CollectionCommands;
class CoverCommands;
class Desktop;
class ExchangeCommands;
class GridEvents;
class HelpCommands;
class ListingCommands;
class SkinCommands;
class UndoCommands;
class UpdateCommand;
class ViewCommands;

namespace gallery {
class GalleryCommands;
}

// The catalogue's main window: the form, the data controls, start-up, the status bar,
// and the wiring of each feature's commands, which own their state (CommandContext lends them
// what they share).
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit Form1(Desktop &desktop, QWidget *parent = nullptr);
    ~Form1() override;

    // Runs the start-up sequence on the first call; later calls do nothing.
    void Form_Paint();
    bool startupDone() const { return m_startupDone; }

    // Stores the current row's changes, then ends the program; a refused change keeps it open.
    void Salir_Click();
    // A logout or shutdown: what was typed is stored and the program ends, as the Salir command
    // does.
    void endSession();

    // The catalogue view, and the private cursor of the listing and the export.
    Data Data1;
    Data Data2;

    Ui::Form1 &ui() const { return *m_ui; }
    BoundControls &boundControls() { return m_bound; }
    // What the window lends its commands: the desktop, the grid, the file dialog, the status bar's
    // panels, the program's files, the undo history, running a command, and its signals.
    CommandContext &context() { return m_context; }

    // The features, each with its handlers and its own state.
    CollectionCommands &collection() const { return *m_collection; }
    CoverCommands &covers() const { return *m_covers; }
    ExchangeCommands &exchange() const { return *m_exchange; }
    GridEvents &gridEvents() const { return *m_gridEvents; }
    ListingCommands &listings() const { return *m_listings; }
    SkinCommands &skins() const { return *m_skins; }
    ViewCommands &views() const { return *m_views; }
    BackupCommands &backup() const { return *m_backup; }
    UndoCommands &undo() const { return *m_undo; }
    HelpCommands &help() const { return *m_help; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpStatusBar();
    void setUpGrid();
    void setUpFonts();
    void setUpNotesKeys();
    void setUpCommands();
    void setUpSessionEnd();
    void startUp();

    std::unique_ptr<Ui::Form1> m_ui;
    CommandContext m_context;
    UndoHistory m_history;
    RecordsetModel m_gridModel;
    BoundControls m_bound;
    std::unique_ptr<SkinCommands> m_skins;
    std::unique_ptr<ViewCommands> m_views;
    std::unique_ptr<CoverCommands> m_covers;
    std::unique_ptr<GridEvents> m_gridEvents;
    std::unique_ptr<ExchangeCommands> m_exchange;
    std::unique_ptr<CollectionCommands> m_collection;
    std::unique_ptr<ListingCommands> m_listings;
    std::unique_ptr<UpdateCommand> m_update;
    std::unique_ptr<BackupCommands> m_backup;
    std::unique_ptr<UndoCommands> m_undo;
    std::unique_ptr<HelpCommands> m_help;
    gallery::GalleryCommands *m_gallery = nullptr; // a child of the window
    QTimer m_dateTimer;
    bool m_startupDone = false;
    bool m_startupQueued = false;
};

} // namespace vorna
