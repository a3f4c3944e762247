#pragma once

#include "vorna/listings/Report.h"
#include "vorna/listings/ReportRenderer.h"

#include <QDialog>
#include <QImage>
#include <QPageLayout>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;
class QTimer;

namespace vorna {

class Desktop;

// The window where the user pages through a report, prints it or saves it as a PDF file. The
// first page is shown at once; the rest of the report is measured in steps while the window's
// events run, and the number of pages is shown once it is known. Only the page shown is read and
// drawn, so that a report of thousands of pages opens at once and holds one page in memory. It
// keeps its report, so that a change of orientation or a print reads the rows again, and deletes
// itself when closed.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    // Runs a command, showing a failure it does not handle itself.
    using CommandRunner = std::function<void(const std::function<void()> &)>;

    ReportPreview(Report report, Desktop &desktop, CommandRunner runCommand, QWidget *parent);
    ~ReportPreview() override;

    const Report &report() const { return m_report; }
    QAction *saveAsPdfAction() const { return m_saveAsPdf; }
    // The pages known so far, and whether they are all known.
    int pageCount() const { return m_pages->count(); }
    bool pagesCounted() const { return m_pages->counted(); }
    const ReportPages &pages() const { return *m_pages; }
    int currentPage() const;
    void setCurrentPage(int number);
    const QPageLayout &pageLayout() const { return m_pageLayout; }
    void setOrientation(QPageLayout::Orientation orientation);

    // Writes the report as a PDF file in the preview's page layout, replacing the file whole.
    void saveAsPdf(const QString &path);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setUpToolBar();
    void layOut();
    void showPage();
    void measureStep();
    void showPageCount();
    void print_Click();
    void saveAsPdf_Click();

    Report m_report;
    Desktop &m_desktop;
    CommandRunner m_runCommand;
    QPageLayout m_pageLayout;
    QImage m_area; // the device the pages are laid out for
    QTimer *m_measuring = nullptr;
    std::unique_ptr<ReportPages> m_pages;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_page = nullptr;
    QSpinBox *m_number = nullptr;
    QLabel *m_of = nullptr;
    QAction *m_saveAsPdf = nullptr;
};

} // namespace vorna
