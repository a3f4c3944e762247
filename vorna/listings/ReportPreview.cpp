#include "vorna/listings/ReportPreview.h"

#include "common/Desktop.h"
#include "common/PartialFile.h"
#include "common/RuntimeError.h"
#include "vorna/listings/ReportRenderer.h"

#include <QAction>
#include <QPdfWriter>
#include <QPrinter>
#include <QBuffer>
#include <QToolBar>

namespace vorna {

ReportPreview::ReportPreview(Report report, Desktop &desktop, CommandRunner runCommand, QWidget *parent)
    : QPrintPreviewDialog(parent)
    , m_report(std::move(report))
    , m_desktop(desktop)
    , m_runCommand(std::move(runCommand))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowTitle(m_report.layout.title);
    printer()->setPageLayout(m_report.layout.pageLayout);
    printer()->setDocName(m_report.layout.title);
    connect(this, &QPrintPreviewDialog::paintRequested, this,
        [this](QPrinter *target) { renderReport(m_report, *target); });

    m_saveAsPdf = new QAction(QStringLiteral("Guardar como PDF"), this);
    m_saveAsPdf->setToolTip(QStringLiteral("Guardar el listado en un fichero PDF"));
    connect(m_saveAsPdf, &QAction::triggered, this, [this] { m_runCommand([this] { saveAsPdf_Click(); }); });
    if (auto *toolBar = findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addAction(m_saveAsPdf);
    }
}

void ReportPreview::saveAsPdf_Click()
{
    FileDialog dialog;
    dialog.mode = FileDialog::Mode::Save;
    dialog.title = QStringLiteral("Guardar como PDF");
    dialog.defaultExt = QStringLiteral("pdf");
    dialog.filter = QStringLiteral("Documento PDF (*.pdf)|*.pdf");
    dialog.fileName = m_report.layout.title + QStringLiteral(".pdf");
    if (const auto path = m_desktop.chooseFile(dialog))
        saveAsPdf(*path);
}

void ReportPreview::saveAsPdf(const QString &path)
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(printer()->pageLayout());
        writer.setTitle(m_report.layout.title);
        writer.setCreator(QStringLiteral("Vorna"));
        if (renderReport(m_report, writer) == 0)
            throw RuntimeError::of(err::PermissionDenied, path);
    }
    replaceFile(path, file.data(), err::PermissionDenied);
}

} // namespace vorna
