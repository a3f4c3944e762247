#pragma once

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace vorna {

struct Report;
struct ReportPageLayout;
struct ReportPagination;

// A report laid out on pages of one size: on every page the title, the date, the column headings
// and the page number "Página n de m", then the rows; the last page ends with the total when the
// template asks for one. Rows wrap, so the pages are known only once every row is measured: the
// first page is laid out at once, the others in steps, and only the places where pages start are
// kept; a page's rows are read again when it is drawn. The report and the device must outlive the
// pages.
class ReportPages
{
public:
    ReportPages(const Report &report, QPaintDevice &device);
    ~ReportPages();

    // The pages laid out so far: every page while counted(), else those known to be complete.
    int count() const;
    bool counted() const;
    // The rows measured so far: all of them once counted().
    qint64 rowCount() const;
    // Measures the next rows; true once every row is measured.
    bool measureStep();
    void measureAll();

    // The rows page number (from 1, at most count()) holds, and their cells.
    int rowsOn(int number) const;
    std::vector<QStringList> rowsOf(int number) const;
    // Draws page number (from 1, at most count()) with the painter, from the top left corner of
    // the layout's area. Until the pages are counted its number stands alone.
    void draw(QPainter &painter, int number) const;

    // Draws the wanted pages in order with the painter, reading the rows once; between two drawn
    // pages calls nextPage. Measures what is left to measure first.
    void drawAll(
        QPainter &painter, const std::function<bool(int number)> &wanted, const std::function<void()> &nextPage);

private:
    void drawRows(QPainter &painter, int number, const std::vector<QStringList> &rows) const;

    const Report &m_report;
    std::unique_ptr<ReportPageLayout> m_layout;
    std::unique_ptr<ReportPagination> m_pagination;
    // The rows of the page drawn last.
    mutable int m_cachedPage = 0;
    mutable std::vector<QStringList> m_cachedRows;
};

// Draws a report on the pages of a printer, a PDF writer or a print preview, in the page layout
// the device has. Only the pages in the device's page ranges are drawn, all when it names none.
// Returns the number of pages of the whole report, or 0 when the device cannot be painted on.
int renderReport(const Report &report, QPagedPaintDevice &device);

} // namespace vorna
