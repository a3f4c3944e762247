/*
 * Builds the main window in two stages. The constructor sets up the controls, the grid, the status
 * bar and the command objects, and connects menu actions, cover boxes, drops and grid signals to
 * them, mostly through the shared CommandContext. The first paint then queues startUp, which loads
 * the skin, attaches the catalogue and starts the undo history. Closing the window, a session's
 * end and the exit command first store what was typed, and a refused store keeps the window open.
 */
#include "vorna/catalogue/window/Form1.h"

#include "ui_Form1.h"

#include "common/core/PartialFile.h"
#include "common/core/ProgramFolder.h"
#include "common/core/VersionText.h"
#include "common/desktop/Desktop.h"
#include "vorna/catalogue/backup/BackupCommands.h"
#include "vorna/catalogue/controls/DesignPalette.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/controls/ScreenFit.h"
#include "vorna/catalogue/engine/SettingsFile.h"
#include "vorna/catalogue/skins/SkinCommands.h"
#include "vorna/catalogue/undo/UndoCommands.h"
#include "vorna/catalogue/views/ViewCommands.h"
#include "vorna/catalogue/window/GridEvents.h"
#include "vorna/catalogue/window/WindowDrop.h"
#include "vorna/covers/CoverBoxDrop.h"
#include "vorna/covers/CoverBoxInput.h"
#include "vorna/covers/CoverCommands.h"
#include "vorna/covers/OfferedPicture.h"
#include "vorna/exchange/ExchangeCommands.h"
#include "vorna/exchange/collection/CollectionCommands.h"
#include "vorna/exchange/collection/core/CsvExport.h"
#include "vorna/gallery/GalleryCommands.h"
#include "vorna/help/HelpCommands.h"
#include "vorna/listings/ListingCommands.h"
#include "vorna/update/UpdateCommand.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QSessionManager>
#include <QStatusBar>

// The form's pictures live in a static library, whose resources are not registered by themselves.
static void initFormResources()
{
    // Q_INIT_RESOURCE declares an external function and so cannot be used inside a namespace; that
    // is why this helper stands outside vorna.
    Q_INIT_RESOURCE(form1);
}

namespace vorna {

namespace {

// The families are tried in order, so the later ones serve where the first are not installed. The
// size is set as a real number because 8.25 and 9.75 points would not survive the integer setter.
QFont windowFont(double points, bool bold)
{
    QFont font;
    font.setFamilies({ QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif") });
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// Members are built in the order of their declaration, not of this list: Data1 and Data2 come
// first, so the context, the history, the grid model and the bound controls can take references to
// them. Destruction runs the other way, so the command objects held by unique_ptr go before the
// context and the data they work with.
Form1::Form1(Desktop &desktop, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::Form1>())
    , m_context(*this, desktop, Data1, Data2)
    , m_history(Data1)
    , m_gridModel(Data1)
    , m_bound(Data1)
{
    // Has to come before setupUi, which looks up the form's pictures in these resources.
    initFormResources();
    m_ui->setupUi(this);
    // Form_Load: the title, nothing else.
    setWindowTitle(QStringLiteral("Vorna v.") + versionText());
    setWindowIcon(QIcon(QStringLiteral(":/form1/icon.png")));

    // Both data controls start on the same table, but keep their own position and source. Naming
    // the source here is separate from attaching the catalogue, which startUp does later.
    Data1.setRecordSource(QStringLiteral("Peliculas"));
    Data2.setRecordSource(QStringLiteral("Peliculas"));
    Data2.setRowsOnDemand(true);
    // The same history is given to Data1 as its journal and to the context, through which commands
    // such as the one that clears it after a restore reach it.
    Data1.setJournal(&m_history);
    m_context.setHistory(m_history);

    // The order matters: setUpGrid takes its row height from the grid's font, so the fonts go
    // first, and setUpCommands connects to the controller that setUpGrid puts in the context.
    setUpFonts();
    setUpGrid();
    setUpStatusBar();
    m_bound.bind(m_ui->Check2, QStringLiteral("Caratula"));
    m_bound.bind(m_ui->Check1, QStringLiteral("Vista"));
    m_bound.bind(m_ui->Text1, QStringLiteral("Prestamo"));
    m_bound.bind(m_ui->Text2, QStringLiteral("Observaciones"));
    setUpNotesKeys();
    setUpCommands();
    setUpSessionEnd();
    keepDesignPalette();
    new ScreenFit(*this);
    m_ui->DBGrid1->setFocus();
}

// Defaulted here, where the command classes and Ui::Form1 are complete; the header merely declares
// them, and unique_ptr needs the full type to delete an object.
Form1::~Form1() = default;

// Creates the command objects first and connects them afterwards. CoverCommands has to exist
// before GridEvents, which takes a reference to it, and both the cover and the help objects bring
// actions of their own that are connected below. The lambdas capture the window and look the
// object up when the action is triggered.
void Form1::setUpCommands()
{
    Ui::Form1 &ui = *m_ui;
    m_skins = std::make_unique<SkinCommands>(m_context, QList<QLabel *> { ui.SkinLabel1_0, ui.SkinLabel1_1 });
    m_views = std::make_unique<ViewCommands>(m_context);
    m_covers = std::make_unique<CoverCommands>(m_context, CoverCommands::Controls { *ui.Picture1, *ui.Picture2 });
    m_gridEvents = std::make_unique<GridEvents>(m_context, *m_covers, GridEvents::Controls { *ui.Frame1, *ui.Frame2 });
    m_exchange = std::make_unique<ExchangeCommands>(m_context);
    m_collection = std::make_unique<CollectionCommands>(m_context);
    m_listings = std::make_unique<ListingCommands>(m_context);
    m_update = std::make_unique<UpdateCommand>(m_context);
    m_backup = std::make_unique<BackupCommands>(m_context);
    m_undo = std::make_unique<UndoCommands>(m_context, m_history);
    m_gallery = new gallery::GalleryCommands(m_context, *ui.V_Frontal);
    // "Ayuda" goes after every menu of the design, the last of the bar.
    m_help = std::make_unique<HelpCommands>(m_context);

    m_context.onTriggered(ui.Salir, [this] { Salir_Click(); });
    m_context.onTriggered(ui.Importar_CSV, [this] { m_collection->Importar_CSV_Click(); });
    m_context.onTriggered(ui.Exportar_CSV, [this] { m_collection->Exportar_CSV_Click(); });
    m_context.onTriggered(ui.Importar_Tellico, [this] { m_collection->Importar_Tellico_Click(); });
    const std::pair<QAction *, void (ViewCommands::*)()> views[] = {
        { ui.Todas, &ViewCommands::Todas_Click },
        { ui.Prestadas, &ViewCommands::Prestadas_Click },
        { ui.Sin_Caratula, &ViewCommands::Sin_Caratula_Click },
        { ui.Si, &ViewCommands::Si_Click },
        { ui.No, &ViewCommands::No_Click },
        { ui.titulo, &ViewCommands::titulo_Click },
        { ui.Ficha, &ViewCommands::Ficha_Click },
        { ui.Repetidas, &ViewCommands::Repetidas_Click },
    };
    // The handler is copied into the capture by name, since a structured binding is not portably
    // captured as it stands. The get() is needed because unique_ptr offers no ->* operator. These
    // commands go without storeFirst, as showView commits the current row itself.
    for (const auto &[action, handler] : views)
        m_context.onTriggered(action, [this, handler = handler] { (m_views.get()->*handler)(); });
    m_context.onTriggered(ui.Galeria, [this] { m_gallery->Galeria_Click(); });
    m_context.onTriggered(ui.V_Frontal, m_context.storeFirst([this] { m_covers->V_Frontal_Click(); }));
    m_context.onTriggered(ui.V_Trasera, m_context.storeFirst([this] { m_covers->V_Trasera_Click(); }));
    m_context.onTriggered(ui.Seleccionar, [this] { m_skins->Seleccionar_Click(); });
    m_context.onTriggered(ui.Actualiza_Internet, [this] { m_update->Actualiza_Internet_Click(); });
    m_context.onTriggered(ui.FicheroI, m_context.storeFirst([this] { m_listings->FicheroI_Click(); }));
    m_context.onTriggered(ui.Pantalla, m_context.storeFirst([this] { m_listings->Pantalla_Click(); }));
    m_context.onTriggered(ui.Crea_Intercambio, m_context.storeFirst([this] { m_exchange->Crea_Intercambio_Click(); }));
    m_context.onTriggered(ui.Carga_Intercambio, [this] { m_exchange->Carga_Intercambio_Click(); });
    m_context.onTriggered(ui.Genera_Todos_INT, m_context.storeFirst([this] { m_exchange->Genera_Todos_INT_Click(); }));
    m_context.onTriggered(ui.Copia_Seguridad, [this] { m_backup->Copia_Seguridad_Click(); });
    m_context.onTriggered(ui.Restaurar_Copia, [this] { m_backup->Restaurar_Copia_Click(); });
    // Typing not yet stored is a change of its own, undone first.
    m_context.onTriggered(ui.Deshacer, m_context.storeFirst([this] { m_undo->Deshacer_Click(); }));
    m_context.onTriggered(ui.Rehacer, m_context.storeFirst([this] { m_undo->Rehacer_Click(); }));
    // Opening the list needs no stored row; the recover callback of that window goes through
    // storeFirst on its own.
    m_context.onTriggered(ui.Peliculas_Borradas, [this] { m_undo->Peliculas_Borradas_Click(); });
    m_context.onTriggered(m_covers->MNU_Insertar, m_context.storeFirst([this] { m_covers->MNU_Insertar_Click(); }));
    m_context.onTriggered(m_covers->MNU_Ampliar, m_context.storeFirst([this] { m_covers->MNU_Ampliar_Click(); }));
    m_context.onTriggered(m_covers->MNU_Salvar2, m_context.storeFirst([this] { m_covers->MNU_Salvar2_Click(); }));
    m_context.onTriggered(m_covers->MNU_Quitar, m_context.storeFirst([this] { m_covers->MNU_Quitar_Click(); }));
    m_context.onTriggered(m_help->Manual_Vorna, [this] { m_help->Manual_Vorna_Click(); });
    m_context.onTriggered(m_help->Acerca_de, [this] { m_help->Acerca_de_Click(); });

    // The controls' events.
    new covers::CoverBoxInput(
        *ui.Picture1, [this] { m_context.runCommand(m_context.storeFirst([this] { m_covers->Picture1_Click(); })); },
        [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at) {
            // The mouse press goes straight to the handler, while the click above runs as a
            // command that stores the row first.
            m_covers->Picture1_MouseDown(button, shift, at.x(), at.y());
        });
    new covers::CoverBoxInput(
        *ui.Picture2, [this] { m_context.runCommand(m_context.storeFirst([this] { m_covers->Picture2_Click(); })); },
        [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at) {
            m_covers->Picture2_MouseDown(button, shift, at.x(), at.y());
        });
    // Side 1 is Picture1 and side 2 is Picture2, the same numbers with which the grid's row change
    // reads the covers.
    for (int side : { 1, 2 })
        new covers::CoverBoxDrop(side == 1 ? *ui.Picture1 : *ui.Picture2,
            [this, side](const QString &file, const covers::OfferedPicture &picture) {
                // The command takes its own copies of the side, the file and the picture, so it
                // does not lean on the references passed to the drop handler.
                m_context.runCommand(m_context.storeFirst([=, this] { m_covers->dropCover(side, file, picture); }));
            });
    GridController *grid = &m_context.grid();
    // The answer travels back through the pointer, so the handler must have run when the signal
    // returns. Within one thread the default connection is a direct call, which ensures it; a
    // queued one would answer too late. The Error signal's response below works the same way.
    connect(grid, &GridController::BeforeDelete, this,
        [this](bool *cancel) { m_gridEvents->DBGrid1_BeforeDelete(*cancel); });
    connect(grid, &GridController::Error, this,
        [this](int error, int *response) { m_gridEvents->DBGrid1_Error(error, *response); });
    connect(grid, &GridController::HeadClick, this,
        [this](int column) { m_context.runCommand([&] { m_gridEvents->DBGrid1_HeadClick(column); }); });
    connect(grid, &GridController::RowColChange, this, [this] { m_gridEvents->DBGrid1_RowColChange(); });
    connect(grid, &GridController::OnAddNew, this, [this] { m_gridEvents->DBGrid1_OnAddNew(); });
    // The three handlers go by position: exchange file, CSV, Tellico. Each receives the path, so a
    // drop reaches the import without the menu command's own handler.
    new WindowDrop(*this, m_context,
        { [this](const QString &path) { m_exchange->cargaIntercambio(path); },
            [this](const QString &path) { m_collection->importCsv(path); },
            [this](const QString &path) { m_collection->importTellico(path); } });
}

void Form1::setUpFonts()
{
    // Every control carries the window font itself: a skin's style sheet, set while the window is
    // shown, makes the controls forget a font they only inherit.
    const QFont font = windowFont(8.25, true);
    m_ui->centralwidget->setFont(font);
    QTableView *grid = m_ui->DBGrid1;
    // The grid and the widgets inside it are passed over, since they get sizes of their own below.
    for (QWidget *control : m_ui->centralwidget->findChildren<QWidget *>())
        if (control != grid && !grid->isAncestorOf(control))
            control->setFont(font);
    grid->setFont(windowFont(9.75, true));
    // Set explicitly, as the header would otherwise take the larger bold font from the grid, its
    // parent.
    grid->horizontalHeader()->setFont(windowFont(8.25, false));
}

void Form1::setUpGrid()
{
    QTableView *grid = m_ui->DBGrid1;
    grid->setModel(&m_gridModel);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid for the next control instead of walking through its cells.
    grid->setTabKeyNavigation(false);
    grid->horizontalHeader()->setHighlightSections(false);
    // Rows are as high as the font plus 4 pixels: a font 16 pixels high gives rows of 20. It reads
    // the font that setUpFonts has already put on the grid.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->verticalHeader()->setFixedWidth(16);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setColumnWidth(0, 300);
    grid->setColumnWidth(1, 60);
    grid->setStyleSheet(QStringLiteral("QTableView { background: rgb(255, 224, 192); color: rgb(0, 0, 192);"
                                       " gridline-color: rgb(64, 64, 64); }"));
    m_context.setGrid(
        *new GridController(*grid, m_gridModel, Data1, m_bound, m_context.desktop, CommandContext::applicationTitle()));
}

void Form1::setUpStatusBar()
{
    QStatusBar *bar = m_ui->StatusBar1;
    // 390 twips high at the bottom of a client area of 11880 x 7980 twips, below the menu bar.
    bar->setFixedHeight(390 / 15);
    // Fifteen twips make one pixel at 96 dots per inch, so the client area is 11880 / 15 = 792 by
    // 7980 / 15 = 532 pixels. The menu bar's height is added because it takes its space from
    // inside the window.
    resize(11880 / 15, menuBar()->sizeHint().height() + 7980 / 15);
    // In pixels these are 112, 96 and 96. They are applied as minimum widths, so a longer text can
    // still widen its panel.
    const int widths[] = { 1680 / 15, 1440 / 15, 1440 / 15 };
    for (int width : widths) {
        auto *label = new QLabel(bar);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(width);
        bar->addWidget(label);
        m_context.addPanel(label);
    }
    m_context.panel(1)->setText(QStringLiteral("Total Registros = "));
    auto showDate = [this] {
        m_context.panel(2)->setText(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    };
    // Called once by hand, because the timer first fires after half a minute.
    showDate();
    connect(&m_dateTimer, &QTimer::timeout, this, showDate);
    // The date is read afresh every 30 seconds, so the panel turns over within about that time
    // after midnight while the program's event loop runs.
    m_dateTimer.start(30 * 1000);
}

void Form1::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // The start-up runs just after the first paint, outside the paint handler, so that its boxes
    // are free to open.
    if (!m_startupDone && !m_startupQueued) {
        // Set before the call is queued: further paints can arrive until the event loop reaches
        // it, and each would queue another start-up.
        m_startupQueued = true;
        QTimer::singleShot(0, this, &Form1::Form_Paint);
    }
}

void Form1::Form_Paint()
{
    // Form_Paint can also be called directly. If that call finishes the start-up first, the one
    // queued by the paint finds the flag set and does nothing.
    if (m_startupDone)
        return;
    m_context.showNumberAndEnd([this] { startUp(); });
}

void Form1::startUp()
{
    // Leftover partial files are removed before anything else in the start-up uses the program
    // folder.
    const QString folder = m_context.desktop.programFolder();
    removeAbandonedPartialFiles(folder);
    csv::removeAbandonedCoverFiles(folder);
    const QString settings = m_context.programFile(QStringLiteral("PELICULAS.INI"));
    // An absent settings file is written with the default skin and then read like an existing one,
    // so the first run takes the same path below as later runs.
    if (!QFile::exists(settings))
        settings_file::write(
            settings, m_context.programFile(QStringLiteral("Skins")) + QDir::separator() + QStringLiteral("chizh.skn"));
    const QString skin = settings_file::readFirstField(settings);
    m_skins->CARGA_SKIN(m_skins->startupSkin(skin));

    // The catalogue is attached before the history starts, since the history works on Data1, and
    // the count is shown last, once there are rows to count.
    m_context.attachCatalogue();
    m_history.start();
    m_context.totaliza();
    // Set at the very end, so startupDone() stays false if a step above fails with an exception.
    m_startupDone = true;
}

void Form1::Salir_Click()
{
    // The current row's changes are stored first; a refused one has been reported and the
    // window stays open with what was typed.
    m_context.endProgram();
}

void Form1::endSession()
{
    // A direct call has no menu action around it, so runCommand is applied here by hand.
    m_context.runCommand([this] { Salir_Click(); });
}

void Form1::setUpSessionEnd()
{
#if QT_CONFIG(sessionmanager)
    // Before a logout the session manager asks for what was typed to be stored. The program does
    // not end here: the session manager ends it afterwards, or the logout is cancelled. A refused
    // store is reported, for which the session manager's leave to interact is asked first, and
    // asks to cancel the logout.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        manager.allowsInteraction();
        if (!m_context.storeBeforeClosing())
            manager.cancel();
    });
#endif
}

// A refused store ignores the event, which tells Qt to leave the window open with the typed text
// still in it.
void Form1::closeEvent(QCloseEvent *event)
{
    if (m_context.storeBeforeClosing())
        event->accept();
    else
        event->ignore();
}

void Form1::setUpNotesKeys()
{
    // Tab moves on to the next control, as everywhere in the window; Ctrl+Tab types a tab.
    m_ui->Text2->setTabChangesFocus(true);
    // The filter sees the key before the text box does; setTabChangesFocus alone would leave no
    // key for typing a tab.
    m_ui->Text2->installEventFilter(this);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->Text2 && event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        // The modifiers are compared as a whole, so Ctrl together with another modifier is left to
        // the usual handling.
        if (press->key() == Qt::Key_Tab && press->modifiers() == Qt::ControlModifier) {
            m_ui->Text2->insertPlainText(QStringLiteral("\t"));
            // True ends the event here, so the text box and the focus handling do not act on the
            // same key press.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vorna
