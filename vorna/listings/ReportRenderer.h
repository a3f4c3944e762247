#pragma once

class QPagedPaintDevice;

namespace vorna {

struct Report;

// Draws a report on the pages of a printer, a PDF writer or a print preview, in the page layout
// the device has: on every page the title, the date, the column headings and the page number "Página n
// de m", then the rows; the last page ends with the total when the template asks for one. Only the
// pages in the device's page ranges are drawn, all when it names none. Returns the number of pages
// of the whole report, or 0 when the device cannot be painted on.
int renderReport(const Report &report, QPagedPaintDevice &device);

} // namespace vorna
