/*
 * Lays a report out for the screen, shows one page of it at a time, and sends the whole of it to a
 * printer or a PDF file. The spin box holds the current page: buttons and typing change its value,
 * and valueChanged redraws through showPage. layOut starts the pagination afresh, and a timer then
 * measures the remaining rows in steps. Printing and saving share only the report and the page
 * layout with the screen, since renderReport paginates again for its own device.
 */
#include "vorna/listings/ReportPreview.h"

#include "common/core/PartialFile.h"
#include "common/core/RuntimeError.h"
#include "common/desktop/Desktop.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <limits>

namespace vorna {

namespace {

// The resolution the pages are laid out at on screen; a page is drawn scaled from it.
constexpr int ScreenDpi = 96;
// Room around the page shown.
constexpr int SheetMargin = 12;

// The image lends its size and resolution to the measuring of fonts and columns; its pixels are
// neither filled nor read. At 96 dots per inch, 96 / 0.0254 rounds to 3780 dots per metre.
QImage canvas(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(ScreenDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

} // namespace

// m_pageLayout is read from m_report, not from the parameter, which has been moved from by then.
// This relies on m_report being declared first.
ReportPreview::ReportPreview(Report report, Desktop &desktop, CommandRunner runCommand, QWidget *parent)
    : QDialog(parent)
    , m_report(std::move(report))
    , m_desktop(desktop)
    , m_runCommand(std::move(runCommand))
    , m_pageLayout(m_report.layout.pageLayout)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowTitle(m_report.layout.title);

    m_page = new QLabel;
    m_page->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_page);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_number = new QSpinBox;
    m_number->setAccessibleName(QStringLiteral("Página"));
    m_of = new QLabel;
    m_measuring = new QTimer(this);
    connect(m_measuring, &QTimer::timeout, this, &ReportPreview::measureStep);
    // layOut sets the spin box and starts the timer, so both must exist and be wired before it
    // runs.
    setUpToolBar();
    layOut();
    // As tall as a page wants, within the screen.
    const QRect screen = this->screen()->availableGeometry();
    resize(std::min(760, screen.width() * 9 / 10), std::min(900, screen.height() * 9 / 10));
}

// Members go in reverse order of declaration, so m_pages is destroyed before m_report and m_area,
// which it refers to.
ReportPreview::~ReportPreview() = default;

void ReportPreview::setUpToolBar()
{
    auto *toolBar = new QToolBar;
    // The page buttons show the style's arrows; their texts stay their tool tips and the names a
    // screen reader says.
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto add = [this, toolBar](const QString &text, const QKeySequence &keys, const std::function<void()> &slot,
                   QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        QAction *action = toolBar->addAction(text);
        if (icon != QStyle::SP_CustomBase)
            action->setIcon(style()->standardIcon(icon));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(
        QStringLiteral("Primera página"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { setCurrentPage(1); },
        QStyle::SP_MediaSkipBackward);
    add(
        QStringLiteral("Página anterior"), QKeySequence::MoveToPreviousPage,
        [this] { setCurrentPage(currentPage() - 1); }, QStyle::SP_ArrowBack);
    toolBar->addWidget(m_number);
    toolBar->addWidget(m_of);
    add(
        QStringLiteral("Página siguiente"), QKeySequence::MoveToNextPage, [this] { setCurrentPage(currentPage() + 1); },
        QStyle::SP_ArrowForward);
    // The largest int stands for the last page: setCurrentPage measures the report to its end and
    // clamps the number to the count.
    add(
        QStringLiteral("Última página"), QKeySequence(Qt::CTRL | Qt::Key_End),
        [this] { setCurrentPage(std::numeric_limits<int>::max()); }, QStyle::SP_MediaSkipForward);
    toolBar->addSeparator();

    auto *orientation = new QActionGroup(this);
    for (const auto &[text, value] : { std::pair { QStringLiteral("Vertical"), QPageLayout::Portrait },
             std::pair { QStringLiteral("Horizontal"), QPageLayout::Landscape } }) {
        QAction *action = add(text, {}, [this, value = value] { setOrientation(value); });
        action->setCheckable(true);
        // setChecked does not emit triggered, so marking the initial orientation does not reach
        // setOrientation while m_pages is still null.
        action->setChecked(m_pageLayout.orientation() == value);
        orientation->addAction(action);
    }
    toolBar->addSeparator();
    // Both commands go through m_runCommand, which shows the errors they raise, such as the one
    // saveAsPdf throws.
    add(QStringLiteral("Imprimir..."), QKeySequence::Print, [this] { m_runCommand([this] { print_Click(); }); });
    m_saveAsPdf = add(QStringLiteral("Guardar como PDF"), {}, [this] { m_runCommand([this] { saveAsPdf_Click(); }); });
    m_saveAsPdf->setToolTip(QStringLiteral("Guardar el listado en un fichero PDF"));
    connect(m_number, &QSpinBox::valueChanged, this, [this] { showPage(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolBar);
    column->addWidget(m_scroll);
}

void ReportPreview::layOut()
{
    // The old pages point to m_area as their device, so they are dropped before it is replaced.
    m_pages.reset();
    m_area = canvas(m_pageLayout.paintRectPixels(ScreenDpi).size());
    m_pages = std::make_unique<ReportPages>(m_report, m_area);
    {
        // Without the blocker, leaving another page would draw page 1 here and again in the
        // showPage below.
        const QSignalBlocker quiet(m_number);
        m_number->setValue(1);
    }
    showPageCount();
    showPage();
    // A timer of zero interval fires whenever the event loop is free, so each timeout measures one
    // batch and the window answers the user in between.
    if (pagesCounted())
        m_measuring->stop();
    else
        m_measuring->start(0);
}

void ReportPreview::measureStep()
{
    if (m_pages->measureStep()) {
        m_measuring->stop();
        showPageCount();
        showPage(); // its number now says of how many
    } else {
        showPageCount();
    }
}

void ReportPreview::showPageCount()
{
    const QSignalBlocker quiet(m_number);
    m_number->setRange(1, pageCount());
    m_of->setText(pagesCounted() ? QStringLiteral(" de %1 ").arg(pageCount()) : QStringLiteral(" de ... "));
}

int ReportPreview::currentPage() const
{
    return m_number->value();
}

void ReportPreview::setCurrentPage(int number)
{
    // A page beyond those measured waits for them.
    const bool wasCounted = pagesCounted();
    // Ends when the page is known or the last row has been measured. The steps run here without
    // returning to the event loop, so a distant page holds the window until they finish.
    while (number > pageCount() && !m_pages->measureStep()) { }
    if (pagesCounted() != wasCounted) {
        m_measuring->stop();
        showPageCount();
    }
    const int page = std::clamp(number, 1, pageCount());
    if (page == currentPage() && pagesCounted() != wasCounted)
        showPage(); // its number now says of how many
    else
        m_number->setValue(page);
}

// Row heights and page breaks depend on the paper's width and height, so a real change measures
// again and goes back to page 1.
void ReportPreview::setOrientation(QPageLayout::Orientation orientation)
{
    if (orientation == m_pageLayout.orientation())
        return;
    m_pageLayout.setOrientation(orientation);
    layOut();
}

void ReportPreview::showPage()
{
    // A window not yet shown draws its page when it is shown.
    if (!isVisible())
        return;
    // The sheet fills the width of the view. It is kept as the painting that makes it, which the
    // label replays at the screen's own resolution, so that no image of the whole page is made.
    const QRect sheet = m_pageLayout.fullRectPixels(ScreenDpi);
    // With a view 760 pixels wide the room is 736, and a sheet of 794 is drawn at about 0.93. The
    // floor of 200 keeps the scale positive in a very narrow view.
    const int room = m_scroll->viewport()->width() - 2 * SheetMargin;
    const double scale = std::max(room, 200) / double(sheet.width());
    const QRect shown(QPoint(0, 0), (QSizeF(sheet.size()) * scale).toSize());
    QPicture picture;
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.fillRect(shown, Qt::white);
    painter.scale(scale, scale);
    // Pages are drawn from the corner of their printable area, so the origin moves past the
    // margins. Coming after the scale, the offset is in unscaled layout pixels.
    painter.translate(m_pageLayout.paintRectPixels(ScreenDpi).topLeft());
    m_pages->draw(painter, currentPage());
    // The recording must be finished before the label can replay it. The bounding rectangle is
    // then set to the sheet, so the label takes the paper's full size.
    painter.end();
    picture.setBoundingRect(shown);
    m_page->setPicture(picture);
    m_page->setAccessibleName(pagesCounted() ? QStringLiteral("Página %1 de %2").arg(currentPage()).arg(pageCount())
                                             : QStringLiteral("Página %1").arg(currentPage()));
    m_scroll->verticalScrollBar()->setValue(0);
}

// The scale follows the width of the view. ReportPages keeps the rows of the last page drawn, so
// resizing repaints without reading the table.
void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    showPage();
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    showPage();
}

void ReportPreview::print_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_pageLayout);
    printer.setDocName(m_report.layout.title);
    QPrintDialog dialog(&printer, this);
    // The dialog may change the printer's paper or page range; renderReport follows the printer,
    // and m_pageLayout stays as it was.
    if (dialog.exec() == QDialog::Accepted)
        renderReport(m_report, printer);
}

void ReportPreview::saveAsPdf_Click()
{
    FileDialog dialog;
    dialog.mode = FileDialog::Mode::Save;
    dialog.title = QStringLiteral("Guardar como PDF");
    dialog.defaultExt = QStringLiteral("pdf");
    dialog.filter = QStringLiteral("Documento PDF (*.pdf)|*.pdf");
    dialog.fileName = m_report.layout.title + QStringLiteral(".pdf");
    dialog.initDir = m_desktop.documentsFolder();
    if (const auto path = m_desktop.chooseFile(dialog))
        saveAsPdf(*path);
}

void ReportPreview::saveAsPdf(const QString &path)
{
    // The PDF is built in memory, so an error while reading or drawing leaves an existing file
    // untouched.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(m_pageLayout);
        writer.setTitle(m_report.layout.title);
        writer.setCreator(QStringLiteral("Vorna"));
        // Zero means that painting could not begin; a report without rows still counts one page.
        if (renderReport(m_report, writer) == 0)
            throw RuntimeError::of(err::PermissionDenied, path);
    }
    // The writer has gone out of scope here, so the buffer holds the finished document.
    replaceFile(path, file.data(), err::PermissionDenied);
}

} // namespace vorna
