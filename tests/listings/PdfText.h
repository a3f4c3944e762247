#pragma once

#include <QString>

namespace vorna::test {

// The text of a PDF file, page by page in reading order, as poppler's pdftotext extracts it
// keeping the layout of each line. Fails the running test when the tool is missing or fails.
QString pdfText(const QString &pdfPath);

} // namespace vorna::test
