/*
 * Ties the cover list to the main window's current view in both directions. Changes there arrive
 * as viewChanged, filmUpdated or RowColChange; a film chosen here goes through selectionMoved to
 * the grid's moveToRow. Two zero-interval timers put work off until control returns to the event
 * loop: m_reload takes the rows anew, and m_askForCovers queues the covers in sight. m_following
 * marks the moves the window makes itself, so that they are not sent back to the grid as a choice.
 */
#include "vorna/gallery/GalleryWindow.h"

#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/controls/ScreenFit.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/covers/decoder/CoverDecoder.h"
#include "vorna/gallery/GalleryList.h"
#include "vorna/gallery/StoredFront.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace vorna::gallery {

GalleryWindow::GalleryWindow(CommandContext &context, QAction &frontal)
    : QWidget(&context.window, Qt::Window)
    , m_context(context)
    , m_frontal(frontal)
    , m_thumbnails(
          [this](qint64 key) -> std::optional<QByteArray> {
              // The record set is looked up for each cover instead of being kept, since the view
              // can be replaced between two turns of decoding.
              Recordset *recordset = m_context.Data1.Recordset();
              return recordset ? storedFront(*recordset, key, covers::MaxCoverFileBytes) : std::nullopt;
          },
          CacheBytes)
    , m_model(context.Data1, m_thumbnails)
    , m_list(new GalleryList(this))
    , m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("Galeria"));
    setWindowTitle(QStringLiteral("Galería de Carátulas"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_list->setObjectName(QStringLiteral("Caratulas"));
    m_list->setAccessibleName(QStringLiteral("Galería de Carátulas"));
    m_list->setIconSize(CoverBox);
    // With a font 16 pixels high the cell is 136 by 198: the box plus margins and a line for the
    // title. The grid step below is then 142 by 204, so five columns take 710 pixels before the
    // scroll bar and frame.
    const QSize cell = CoverBox + QSize(16, m_list->fontMetrics().height() + 12);
    m_model.setCell(cell);
    m_list->setGridSize(cell + QSize(6, 6));
    // This also gives the thumbnails their box, which they need before any cover is asked for.
    drawPlaceholder();
    m_list->setModel(&m_model);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(m_count);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list);
    layout->addWidget(status);
    // Five cells across and three down.
    const int frame = 2 * m_list->frameWidth() + 2 * m_list->spacing() + 8;
    // Smaller in proportion on a screen too small for it, as at a large scale.
    resize(
        fittedClientSize(QSize(5 * m_list->gridSize().width() + m_list->verticalScrollBar()->sizeHint().width() + frame,
                             3 * m_list->gridSize().height() + status->sizeHint().height() + frame),
            context.window.screen()));

    // Starting a timer that is already running only restarts it, so a burst of signals ends in a
    // single call.
    for (QTimer *timer : { &m_reload, &m_askForCovers }) {
        timer->setSingleShot(true);
        timer->setInterval(0);
    }
    connect(&m_reload, &QTimer::timeout, this, &GalleryWindow::reload);
    connect(&m_askForCovers, &QTimer::timeout, this, &GalleryWindow::askForCovers);
    // A view replaced, or films added or deleted: the gallery is made again once the command is
    // through.
    connect(&m_context, &CommandContext::viewChanged, &m_reload, qOverload<>(&QTimer::start));
    connect(&m_context, &CommandContext::filmUpdated, this, [this](int position) {
        m_model.filmUpdated(position);
        m_askForCovers.start();
    });
    connect(&m_context.grid(), &GridController::RowColChange, this, &GalleryWindow::followCurrentRow);
    connect(&m_thumbnails, &CoverThumbnails::decoded, &m_model, &GalleryModel::coverDecoded);
    // setModel gives the list a new selection model, so this connection has to come after it.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &GalleryWindow::selectionMoved);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, &m_askForCovers, qOverload<>(&QTimer::start));
    connect(m_list, &QAbstractItemView::doubleClicked, this, &GalleryWindow::openFront);
    // Resizes are watched on the viewport, because a larger one uncovers cells even when the
    // scroll bar's value stays the same; key presses are watched on the list itself.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);

    showCount();
    followCurrentRow();
    m_askForCovers.start();
}

GalleryWindow::~GalleryWindow()
{
    // The model is a member and is destroyed before the list, a child that QWidget deletes later.
    // Detaching it first keeps the list from using it in between.
    m_list->setModel(nullptr);
}

void GalleryWindow::reload()
{
    // Queued films carry row numbers of the old order, so they are dropped before the rows change.
    // Decoded pictures are kept by key and stay usable.
    m_thumbnails.setWanted({});
    m_model.reload();
    showCount();
    // The model's reset has cleared the list's current index, so it is set again from the record
    // set.
    followCurrentRow();
    m_askForCovers.start();
}

void GalleryWindow::showCount()
{
    m_count->setText(QStringLiteral("Total Registros = %1").arg(m_model.rowCount()));
}

void GalleryWindow::followCurrentRow()
{
    const Recordset *recordset = m_context.Data1.Recordset();
    const int row = recordset ? recordset->AbsolutePosition() : -1;
    // Setting or clearing the current index calls selectionMoved before returning; the flag makes
    // that call do nothing.
    m_following = true;
    if (row >= 0 && row < m_model.rowCount()) {
        m_list->setCurrentIndex(m_model.index(row));
        m_list->scrollTo(m_model.index(row));
    } else {
        m_list->selectionModel()->clear();
    }
    m_following = false;
}

void GalleryWindow::selectionMoved(const QModelIndex &current)
{
    if (m_following || !current.isValid())
        return;
    // Keys are compared as well as row numbers: once the film at row 2 is deleted, row 5 here is
    // row 4 in the grid, and moving by number would pick another film.
    const int row = current.row();
    const Recordset *recordset = m_context.Data1.Recordset();
    // Until the gallery is made again after a change, its rows may not be the grid's.
    if (m_reload.isActive() || !recordset || row >= recordset->RecordCount()
        || recordset->keyAt(row) != m_model.keyAt(row))
        return followCurrentRow();
    m_context.runCommand([&] {
        // A refused store keeps the row left current: the gallery goes back to it.
        if (!m_context.grid().moveToRow(row))
            followCurrentRow();
    });
}

void GalleryWindow::askForCovers()
{
    const auto [first, last] = m_list->visibleRows();
    std::vector<CoverThumbnails::Film> films;
    // With rows 10 to 24 on screen the end is 24 + 15 = 39, or the last row if there are fewer.
    // With no row on screen the list stays empty, and setWanted then empties the queue.
    if (last >= first) {
        // What is on screen, then the next screen.
        const int end = std::min(m_model.rowCount() - 1, last + (last - first + 1));
        for (int row = first; row <= end; ++row)
            films.push_back({ row, m_model.keyAt(row) });
    }
    m_thumbnails.setWanted(films);
}

bool GalleryWindow::screenDecoded()
{
    // While a reload is pending the rows may be those of the former view, so the answer is no
    // whatever the cache holds.
    if (m_reload.isActive())
        return false;
    const auto [first, last] = m_list->visibleRows();
    for (int row = first; row <= last; ++row)
        if (!m_thumbnails.find(m_model.keyAt(row)))
            return false;
    return true;
}

void GalleryWindow::drawPlaceholder()
{
    const qreal ratio = devicePixelRatioF();
    m_thumbnails.setBox(CoverBox, ratio);
    // The pixmap is made in device pixels, 180 by 255 at a ratio of 1.5. Once its ratio is set,
    // the painter works in the box's own 120 by 170 units.
    QPixmap placeholder(CoverBox * ratio);
    placeholder.setDevicePixelRatio(ratio);
    placeholder.fill(palette().color(QPalette::Button));
    QPainter painter(&placeholder);
    painter.setPen(palette().color(QPalette::Mid));
    // An outline reaches one pixel beyond the size of its rectangle, so the box is reduced by one
    // to keep the right and bottom edges inside.
    painter.drawRect(QRect(QPoint(0, 0), CoverBox - QSize(1, 1)));
    // The painter has to let go of the pixmap before it is copied into the model.
    painter.end();
    m_model.setPlaceholder(placeholder);
}

void GalleryWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The placeholder is painted with the palette's colours, so a new palette needs a new drawing
    // and a repaint of the cells.
    if (event->type() == QEvent::PaletteChange) {
        drawPlaceholder();
        m_list->viewport()->update();
    }
}

void GalleryWindow::openFront()
{
    // The film is current in the main window already; the menu item stores and enlarges as ever.
    if (m_list->currentIndex().isValid())
        m_frontal.trigger();
}

bool GalleryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        m_askForCovers.start();
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        // Enter on the numeric keypad carries KeypadModifier, which is therefore allowed; with
        // Ctrl, Shift or Alt the key goes on to the list.
        if ((press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter)
            && !(press->modifiers() & ~Qt::KeypadModifier)) {
            openFront();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vorna::gallery
