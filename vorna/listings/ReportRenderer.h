#pragma once

#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace vorna {

struct Report;
struct ReportPageLayout;

// A report laid out on pages of one size: on every page the title, the date, the column headings
// and the page number "Página n de m", then the rows; the last page ends with the total when the
// template asks for one. The layout is made once, for the size and resolution of a device; each
// page is then drawn on its own, as a preview asks for it. The report must outlive its pages.
class ReportPages
{
public:
    ReportPages(const Report &report, QPaintDevice &device);
    ~ReportPages();

    int count() const;
    // The rows page number (from 1) holds.
    int rowsOn(int number) const;
    // Draws page number (from 1) with the painter, from the top left corner of the layout's area.
    void draw(QPainter &painter, int number) const;

private:
    const Report &m_report;
    std::unique_ptr<ReportPageLayout> m_layout;
};

// Draws a report on the pages of a printer, a PDF writer or a print preview, in the page layout
// the device has. Only the pages in the device's page ranges are drawn, all when it names none.
// Returns the number of pages of the whole report, or 0 when the device cannot be painted on.
int renderReport(const Report &report, QPagedPaintDevice &device);

} // namespace vorna
