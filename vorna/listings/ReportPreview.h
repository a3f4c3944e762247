#pragma once

#include "vorna/listings/Report.h"

#include <QPrintPreviewDialog>

#include <functional>

namespace vorna {

class Desktop;

// The window where the user pages through a report, prints it or saves it as a PDF file. It
// keeps its report, so that a change of orientation or a print draws the same rows again, and
// deletes itself when closed.
class ReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    // Runs a command, showing a failure it does not handle itself.
    using CommandRunner = std::function<void(const std::function<void()> &)>;

    ReportPreview(Report report, Desktop &desktop, CommandRunner runCommand, QWidget *parent);

    const Report &report() const { return m_report; }
    QAction *saveAsPdfAction() const { return m_saveAsPdf; }

    // Writes the report as a PDF file in the preview's page layout, replacing the file whole.
    void saveAsPdf(const QString &path);

private:
    void saveAsPdf_Click();

    Report m_report;
    Desktop &m_desktop;
    CommandRunner m_runCommand;
    QAction *m_saveAsPdf = nullptr;
};

} // namespace vorna
