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
// The rows one step of the measuring reads.
constexpr qint64 StepRows = 10000;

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
        : m_spare(metrics.maxWidth())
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

private:
    double m_spare;
    double m_widths[256];
};

} // namespace

// The sizes of the report's pages, in device pixels, and how tall a row is.
struct ReportPageLayout
{
    QPaintDevice *device;
    QFont body, bold, title;
    QFontMetricsF metrics;
    CharWidths widths;
    double line = 0; // height of a one-line row
    double lineSpacing = 0; // each further line of a wrapped row
    double titleHeight = 0;
    double header = 0; // title, date and headings
    double footer = 0; // page number and total
    double padding = 0; // inside each cell, left and right
    double width = 0;
    double height = 0;
    QList<double> columnLeft, columnWidth;

    ReportPageLayout(const Report &report, QPaintDevice *on)
        : device(on)
        , body(bodyFont(report))
        , metrics(body, device)
        , widths(metrics)
    {
        bold = body;
        bold.setBold(true);
        title = bold;
        title.setPointSizeF(report.layout.fontSize * 1.6);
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
    }

    static QFont bodyFont(const Report &report)
    {
        QFont font;
        font.setPointSizeF(report.layout.fontSize);
        return font;
    }

    double room() const { return height - header - footer; }
    // The most rows a page can hold: every row is at least one line tall.
    qint64 mostRowsOnAPage() const { return std::max<qint64>(1, qint64(std::floor(room() / line))) + 1; }
    double textWidth(int column) const { return columnWidth[column] - 2 * padding; }

    // The lines a text takes in a column of that width.
    int wrappedLines(const QString &text, double width) const
    {
        if (widths.surelyFits(text, width) || metrics.horizontalAdvance(text) <= width)
            return 1;
        QTextLayout layout(text, body, device);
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

    double rowHeight(const QStringList &cells) const
    {
        int lines = 1;
        for (int i = 0; i < columnWidth.size(); ++i)
            lines = std::max(lines, wrappedLines(cells.value(i), textWidth(i)));
        return line + (lines - 1) * lineSpacing;
    }
};

// Where each page starts, as far as the rows are measured.
struct ReportPagination
{
    struct Page
    {
        ReportRows::Key after; // the row before its first; empty for the first page
        qint64 first = 0;
        int rows = 0;
    };
    std::vector<Page> pages { Page {} };
    ReportRows::Key last; // the last row measured
    qint64 rows = 0;
    double used = 0;
    bool done = false;

    // Places a row of that height; returns its page's number.
    int add(double height, double room, ReportRows::Key &&key)
    {
        if (used > 0 && used + height > room) {
            pages.push_back({ last, rows, 0 });
            used = 0;
        }
        used += height;
        ++pages.back().rows;
        ++rows;
        last = std::move(key);
        return int(pages.size());
    }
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

// A row's cells in the body font: a text that surely fits its column on one line is drawn at its
// place without laying it out or clipping it.
void drawRowCells(QPainter &painter, const ReportPageLayout &page, const Report &report, const QStringList &texts,
    double top, double rowHeight)
{
    const double inset = (page.line - page.metrics.height()) / 2;
    const double baseline = top + inset + page.metrics.ascent();
    for (int i = 0; i < report.layout.columns.size(); ++i) {
        const QString &text = texts.value(i);
        const double width = page.textWidth(i);
        if (!page.widths.surelyFits(text, width)) {
            const QRectF cell(page.columnLeft[i] + page.padding, top + inset, width, rowHeight - inset);
            painter.save();
            painter.setClipRect(cell);
            painter.drawText(cell, text, cellOption(report.layout.columns[i].alignment));
            painter.restore();
            continue;
        }
        double left = page.columnLeft[i] + page.padding;
        const Qt::Alignment alignment = report.layout.columns[i].alignment;
        if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double room = width - page.metrics.horizontalAdvance(text);
            left += (alignment & Qt::AlignRight) ? room : room / 2;
        }
        painter.drawText(QPointF(left, baseline), text);
    }
}

} // namespace

ReportPages::ReportPages(const Report &report, QPaintDevice &device)
    : m_report(report)
    , m_layout(std::make_unique<ReportPageLayout>(report, &device))
    , m_pagination(std::make_unique<ReportPagination>())
{
    // The rows the first page can hold and one more, which tells that it ends.
    const qint64 most = m_layout->mostRowsOnAPage() + 1;
    qint64 read = 0;
    m_cachedPage = 1;
    m_report.rows->read({}, most, [&](const QStringList &cells, ReportRows::Key &&key) {
        ++read;
        if (m_pagination->add(m_layout->rowHeight(cells), m_layout->room(), std::move(key)) == 1)
            m_cachedRows.push_back(cells);
    });
    m_pagination->done = read < most;
}

ReportPages::~ReportPages() = default;

int ReportPages::count() const
{
    const int known = int(m_pagination->pages.size());
    return m_pagination->done ? known : known - 1;
}

bool ReportPages::counted() const
{
    return m_pagination->done;
}

qint64 ReportPages::rowCount() const
{
    return m_pagination->rows;
}

bool ReportPages::measureStep()
{
    if (m_pagination->done)
        return true;
    qint64 read = 0;
    ReportPagination &pagination = *m_pagination;
    m_report.rows->read(pagination.last, StepRows, [&](const QStringList &cells, ReportRows::Key &&key) {
        ++read;
        pagination.add(m_layout->rowHeight(cells), m_layout->room(), std::move(key));
    });
    pagination.done = read < StepRows;
    return pagination.done;
}

void ReportPages::measureAll()
{
    ReportPagination &pagination = *m_pagination;
    if (pagination.done)
        return;
    m_report.rows->read(pagination.last, -1, [&](const QStringList &cells, ReportRows::Key &&key) {
        pagination.add(m_layout->rowHeight(cells), m_layout->room(), std::move(key));
    });
    pagination.done = true;
}

int ReportPages::rowsOn(int number) const
{
    return m_pagination->pages[size_t(number - 1)].rows;
}

std::vector<QStringList> ReportPages::rowsOf(int number) const
{
    if (number != m_cachedPage) {
        const ReportPagination::Page &page = m_pagination->pages[size_t(number - 1)];
        std::vector<QStringList> rows;
        rows.reserve(size_t(page.rows));
        m_report.rows->read(
            page.after, page.rows, [&rows](const QStringList &cells, ReportRows::Key &&) { rows.push_back(cells); });
        m_cachedRows = std::move(rows);
        m_cachedPage = number;
    }
    return m_cachedRows;
}

void ReportPages::draw(QPainter &painter, int number) const
{
    rowsOf(number);
    drawRows(painter, number, m_cachedRows);
}

void ReportPages::drawRows(QPainter &painter, int number, const std::vector<QStringList> &rows) const
{
    const ReportPageLayout &page = *m_layout;
    const Report &report = m_report;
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
    qint64 row = m_pagination->pages[size_t(number - 1)].first;
    for (const QStringList &cells : rows) {
        const double rowHeight = page.rowHeight(cells);
        if (row % 2 == 1)
            painter.fillRect(QRectF(0, top, page.width, rowHeight), QColor(236, 236, 236));
        drawRowCells(painter, page, report, cells, top, rowHeight);
        top += rowHeight;
        ++row;
    }

    // Page number, and the total on the last page.
    const double footerTop = page.height - page.footer + page.line * 0.5;
    painter.drawLine(QPointF(0, footerTop), QPointF(page.width, footerTop));
    const QRectF footer(0, footerTop, page.width, page.line * 1.5);
    const QString pageNumber = counted() ? QStringLiteral("Página %1 de %2").arg(number).arg(count())
                                         : QStringLiteral("Página %1").arg(number);
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter, pageNumber);
    if (counted() && number == count() && !report.layout.total.isEmpty())
        painter.drawText(footer.adjusted(page.padding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("%1 %2").arg(report.layout.total).arg(rowCount()));
}

void ReportPages::drawAll(
    QPainter &painter, const std::function<bool(int number)> &wanted, const std::function<void()> &nextPage)
{
    measureAll();
    const std::vector<ReportPagination::Page> &pages = m_pagination->pages;
    // The rows are read from the first wanted page to the last.
    int first = 1;
    while (first <= count() && !wanted(first))
        ++first;
    int last = count();
    while (last > first && !wanted(last))
        --last;
    if (first > count())
        return;
    int number = first;
    bool started = false;
    std::vector<QStringList> rows;
    auto pageDone = [&] {
        if (wanted(number)) {
            if (started)
                nextPage();
            started = true;
            drawRows(painter, number, rows);
        }
        rows.clear();
        ++number;
    };
    const ReportPagination::Page &from = pages[size_t(first - 1)];
    const ReportPagination::Page &to = pages[size_t(last - 1)];
    // Rows the catalogue gained since they were measured are left out.
    m_report.rows->read(from.after, to.first + to.rows - from.first, [&](const QStringList &cells, ReportRows::Key &&) {
        while (number <= last && rows.size() >= size_t(pages[size_t(number - 1)].rows))
            pageDone();
        if (number <= last)
            rows.push_back(wanted(number) ? cells : QStringList());
    });
    while (number <= last)
        pageDone();
}

int renderReport(const Report &report, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    ReportPages pages(report, device);
    const QPageRanges ranges = device.pageRanges();
    pages.drawAll(
        painter, [&ranges](int number) { return ranges.isEmpty() || ranges.contains(number); },
        [&device] { device.newPage(); });
    return pages.count();
}

} // namespace vorna
