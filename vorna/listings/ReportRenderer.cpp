#include "vorna/listings/ReportRenderer.h"

#include "vorna/listings/Report.h"

#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vorna {

namespace {

// A cell longer than this many lines is cut, so that every row fits on a page.
constexpr int MaxLinesPerCell = 8;

QTextOption cellOption(Qt::Alignment alignment)
{
    QTextOption option(alignment | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The widths of the Latin-1 characters in a font, to tell at once that a text fits its column
// without laying it out. The sum of the characters' own widths, with a character's width to spare
// for what kerning may add, is a safe bound; other characters may come from a wider fallback font.
class CharWidths
{
public:
    explicit CharWidths(const QFontMetricsF &metrics)
        : m_metrics(metrics)
        , m_spare(metrics.maxWidth())
    {
        for (int c = 0; c < 256; ++c)
            m_widths[c] = metrics.horizontalAdvance(QChar(c));
    }

    bool surelyFits(const QString &text, double width) const
    {
        double sum = m_spare;
        for (const QChar c : text) {
            if (c.unicode() > 0xff)
                return false;
            sum += m_widths[c.unicode()];
        }
        return sum <= width;
    }

    // The lines a text takes in a column of that width.
    int wrappedLines(const QString &text, const QFont &font, QPaintDevice *device, double width) const
    {
        if (surelyFits(text, width) || m_metrics.horizontalAdvance(text) <= width)
            return 1;
        QTextLayout layout(text, font, device);
        layout.setTextOption(cellOption(Qt::AlignLeft));
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
        return std::clamp(lines, 1, MaxLinesPerCell);
    }

private:
    const QFontMetricsF &m_metrics;
    double m_spare;
    double m_widths[256];
};

} // namespace

// The sizes of the report's pages, in device pixels, and which rows go on which page.
struct ReportPageLayout
{
    QFont body, bold, title;
    double line = 0; // height of a one-line row
    double lineSpacing = 0; // each further line of a wrapped row
    double titleHeight = 0;
    double header = 0; // title, date and headings
    double footer = 0; // page number and total
    double padding = 0; // inside each cell, left and right
    double width = 0;
    double height = 0;
    QList<double> columnLeft, columnWidth;
    std::vector<double> rowHeights;
    std::vector<size_t> pageStarts; // the first row of each page

    ReportPageLayout(const Report &report, QPaintDevice *device)
    {
        body.setPointSizeF(report.layout.fontSize);
        bold = body;
        bold.setBold(true);
        title = bold;
        title.setPointSizeF(report.layout.fontSize * 1.6);
        const QFontMetricsF metrics(body, device);
        line = metrics.height() * 1.35;
        lineSpacing = metrics.lineSpacing();
        padding = metrics.averageCharWidth() * 0.6;
        titleHeight = QFontMetricsF(title, device).height() * 1.6;
        header = titleHeight + line * 1.3;
        footer = line * 2;
        width = device->width();
        height = device->height();

        double shares = 0;
        for (const ReportColumn &column : report.layout.columns)
            shares += column.width;
        double left = 0;
        for (const ReportColumn &column : report.layout.columns) {
            columnLeft << left;
            columnWidth << width * column.width / shares;
            left += columnWidth.last();
        }

        const double room = height - header - footer;
        const CharWidths widths(metrics);
        double used = 0;
        rowHeights.reserve(report.rows.size());
        pageStarts.push_back(0);
        for (size_t row = 0; row < report.rows.size(); ++row) {
            int lines = 1;
            for (int i = 0; i < columnWidth.size(); ++i)
                lines = std::max(lines, widths.wrappedLines(report.rows[row].value(i), body, device, textWidth(i)));
            rowHeights.push_back(line + (lines - 1) * lineSpacing);
            if (used > 0 && used + rowHeights.back() > room) {
                pageStarts.push_back(row);
                used = 0;
            }
            used += rowHeights.back();
        }
    }

    int pages() const { return int(pageStarts.size()); }
    double textWidth(int column) const { return columnWidth[column] - 2 * padding; }
    size_t pageEnd(int page, size_t rows) const { return page < pages() ? pageStarts[size_t(page)] : rows; }
};

namespace {

void drawCells(QPainter &painter, const ReportPageLayout &page, const Report &report, const QStringList &texts,
    double top, double rowHeight)
{
    const double inset = (page.line - QFontMetricsF(painter.font(), painter.device()).height()) / 2;
    for (int i = 0; i < report.layout.columns.size(); ++i) {
        const QRectF cell(page.columnLeft[i] + page.padding, top + inset, page.textWidth(i), rowHeight - inset);
        painter.save();
        painter.setClipRect(cell);
        painter.drawText(cell, texts.value(i), cellOption(report.layout.columns[i].alignment));
        painter.restore();
    }
}

void drawPage(QPainter &painter, const ReportPageLayout &page, const Report &report, int number)
{
    const int pages = page.pages();
    painter.setPen(QPen(Qt::black, page.line / 20));
    painter.setFont(page.title);
    painter.drawText(
        QRectF(0, 0, page.width * 0.75, page.titleHeight), Qt::AlignLeft | Qt::AlignVCenter, report.layout.title);
    painter.setFont(page.body);
    painter.drawText(QRectF(page.width * 0.75, 0, page.width * 0.25, page.titleHeight),
        Qt::AlignRight | Qt::AlignVCenter, QLocale::system().toString(report.date, QLocale::ShortFormat));

    // Column headings over a rule.
    QStringList headings;
    for (const ReportColumn &column : report.layout.columns)
        headings << column.heading;
    painter.setFont(page.bold);
    drawCells(painter, page, report, headings, page.titleHeight, page.line);
    painter.drawLine(QPointF(0, page.titleHeight + page.line), QPointF(page.width, page.titleHeight + page.line));

    // The rows of this page, every second one shaded.
    painter.setFont(page.body);
    double top = page.header;
    for (size_t row = page.pageStarts[size_t(number - 1)]; row < page.pageEnd(number, report.rows.size()); ++row) {
        const double rowHeight = page.rowHeights[row];
        if (row % 2 == 1)
            painter.fillRect(QRectF(0, top, page.width, rowHeight), QColor(236, 236, 236));
        drawCells(painter, page, report, report.rows[row], top, rowHeight);
        top += rowHeight;
    }

    // Page number, and the total on the last page.
    const double footerTop = page.height - page.footer + page.line * 0.5;
    painter.drawLine(QPointF(0, footerTop), QPointF(page.width, footerTop));
    const QRectF footer(0, footerTop, page.width, page.line * 1.5);
    painter.drawText(
        footer, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Página %1 de %2").arg(number).arg(pages));
    if (number == pages && !report.layout.total.isEmpty())
        painter.drawText(footer.adjusted(page.padding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("%1 %2").arg(report.layout.total).arg(report.rows.size()));
}

} // namespace

ReportPages::ReportPages(const Report &report, QPaintDevice &device)
    : m_report(report)
    , m_layout(std::make_unique<ReportPageLayout>(report, &device))
{ }

ReportPages::~ReportPages() = default;

int ReportPages::count() const
{
    return m_layout->pages();
}

int ReportPages::rowsOn(int number) const
{
    return int(m_layout->pageEnd(number, m_report.rows.size()) - m_layout->pageStarts[size_t(number - 1)]);
}

void ReportPages::draw(QPainter &painter, int number) const
{
    drawPage(painter, *m_layout, m_report, number);
}

int renderReport(const Report &report, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const ReportPages pages(report, device);
    const QPageRanges ranges = device.pageRanges();
    bool started = false;
    for (int number = 1; number <= pages.count(); ++number) {
        if (!ranges.isEmpty() && !ranges.contains(number))
            continue;
        if (started)
            device.newPage();
        started = true;
        pages.draw(painter, number);
    }
    return pages.count();
}

} // namespace vorna
