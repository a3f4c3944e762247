#include "vorna/listings/ReportRenderer.h"

#include "vorna/listings/Report.h"

#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vorna {

namespace {

// Sizes of one page of the report, in device pixels.
struct PageGeometry
{
    QFont body, bold, title;
    double line = 0;      // height of one row
    double header = 0;    // title, date and headings
    double footer = 0;    // page number and total
    double padding = 0;   // inside each cell
    double width = 0;
    double height = 0;
    int rowsPerPage = 1;
    QList<double> columnLeft, columnWidth;

    PageGeometry(const Report &report, QPaintDevice &device)
    {
        body.setPointSizeF(report.layout.fontSize);
        bold = body;
        bold.setBold(true);
        title = bold;
        title.setPointSizeF(report.layout.fontSize * 1.6);
        const QFontMetricsF metrics(body, &device);
        const QFontMetricsF titleMetrics(title, &device);
        line = metrics.height() * 1.35;
        padding = metrics.averageCharWidth() * 0.6;
        header = titleMetrics.height() * 1.6 + line + line * 0.3;
        footer = line * 2;
        width = device.width();
        height = device.height();
        rowsPerPage = std::max(1, int(std::floor((height - header - footer) / line)));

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

    QRectF cell(int column, double top) const
    {
        return QRectF(columnLeft[column] + padding, top, columnWidth[column] - 2 * padding, line);
    }
};

void drawCells(QPainter &painter, const PageGeometry &page, const Report &report, const QStringList &texts, double top)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    for (int i = 0; i < report.layout.columns.size(); ++i) {
        const QRectF cell = page.cell(i, top);
        painter.drawText(cell, int(report.layout.columns[i].alignment | Qt::AlignVCenter),
                         metrics.elidedText(texts.value(i), Qt::ElideRight, cell.width()));
    }
}

void drawPage(QPainter &painter, const PageGeometry &page, const Report &report, int number, int pages)
{
    const QPen rule(Qt::black, page.line / 20);
    // Title and date.
    const double titleHeight = QFontMetricsF(page.title, painter.device()).height() * 1.6;
    painter.setFont(page.title);
    painter.drawText(QRectF(0, 0, page.width * 0.75, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     report.layout.title);
    painter.setFont(page.body);
    painter.drawText(QRectF(page.width * 0.75, 0, page.width * 0.25, titleHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QLocale::system().toString(report.date, QLocale::ShortFormat));

    // Column headings under a rule.
    QStringList headings;
    for (const ReportColumn &column : report.layout.columns)
        headings << column.heading;
    painter.setFont(page.bold);
    drawCells(painter, page, report, headings, titleHeight);
    painter.setPen(rule);
    painter.drawLine(QPointF(0, titleHeight + page.line), QPointF(page.width, titleHeight + page.line));

    // The rows of this page, every second one shaded.
    painter.setFont(page.body);
    const size_t first = size_t(number - 1) * size_t(page.rowsPerPage);
    const size_t last = std::min(report.rows.size(), first + size_t(page.rowsPerPage));
    double top = page.header;
    for (size_t row = first; row < last; ++row, top += page.line) {
        if (row % 2 == 1)
            painter.fillRect(QRectF(0, top, page.width, page.line), QColor(236, 236, 236));
        drawCells(painter, page, report, report.rows[row], top);
    }

    // Page number, and the total on the last page.
    const double footerTop = page.height - page.footer + page.line * 0.5;
    painter.drawLine(QPointF(0, footerTop), QPointF(page.width, footerTop));
    const QRectF footer(0, footerTop, page.width, page.line * 1.5);
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Página %1 de %2").arg(number).arg(pages));
    if (number == pages && !report.layout.total.isEmpty())
        painter.drawText(footer.adjusted(page.padding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 %2").arg(report.layout.total).arg(report.rows.size()));
}

} // namespace

int renderReport(const Report &report, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const PageGeometry page(report, device);
    const int pages = std::max(1, int((report.rows.size() + size_t(page.rowsPerPage) - 1) / size_t(page.rowsPerPage)));
    const QPageRanges ranges = device.pageRanges();
    bool started = false;
    for (int number = 1; number <= pages; ++number) {
        if (!ranges.isEmpty() && !ranges.contains(number))
            continue;
        if (started)
            device.newPage();
        started = true;
        drawPage(painter, page, report, number, pages);
    }
    return pages;
}

} // namespace vorna
