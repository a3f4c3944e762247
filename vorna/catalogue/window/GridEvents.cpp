#include "vorna/catalogue/window/GridEvents.h"

#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/FailureStyle.h"
#include "vorna/covers/CoverCommands.h"

#include <QMainWindow>

namespace vorna {

GridEvents::GridEvents(CommandContext &context, CoverCommands &covers, const Controls &controls)
    : m_context(context)
    , m_covers(covers)
    , m_controls(controls)
{
    GridController *grid = &context.grid();
    QObject::connect(
        grid, &GridController::BeforeDelete, &context.window, [this](bool *cancel) { DBGrid1_BeforeDelete(*cancel); });
    QObject::connect(grid, &GridController::Error, &context.window,
        [this](int error, int *response) { DBGrid1_Error(error, *response); });
    QObject::connect(grid, &GridController::HeadClick, &context.window,
        [this](int column) { m_context.runCommand([&] { DBGrid1_HeadClick(column); }); });
    QObject::connect(grid, &GridController::RowColChange, &context.window, [this] { DBGrid1_RowColChange(); });
    QObject::connect(grid, &GridController::OnAddNew, &context.window, [this] { DBGrid1_OnAddNew(); });
}

void GridEvents::DBGrid1_BeforeDelete(bool &Cancel)
{
    const auto answer = m_context.desktop.message({ QStringLiteral("Seguro que desea borrar este registro?"),
        QStringLiteral("Atención"), QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes });
    if (answer == QMessageBox::No)
        Cancel = true;
}

void GridEvents::DBGrid1_Error(int DataError, int &Response)
{
    if (DataError == err::OperationCancelled)
        Response = 0;
}

void GridEvents::DBGrid1_HeadClick(int ColIndex)
{
    m_context.Data1.setRecordSource(
        ColIndex == 0 ? TitleOrder : QStringLiteral("SELECT * from peliculas ORDER BY Clave"));
    m_context.Data1.Refresh();
}

void GridEvents::DBGrid1_RowColChange()
{
    m_context.window.setCursor(Qt::WaitCursor);
    // Any failure ends the handler, which raises nothing into the grid; a side without cover
    // leaves its box empty and the other side is still read.
    failure::endsSilently(
        [this] {
            m_controls.Frame1.setEnabled(true);
            m_controls.Frame2.setEnabled(true);
            m_covers.clearBoxes();
            for (int side : { 1, 2 })
                failure::unless(err::InvalidUseOfNull, [&] { m_covers.LEE(side, 0); });
        },
        failure::nothingReported);
    m_context.window.unsetCursor();
}

void GridEvents::DBGrid1_OnAddNew()
{
    m_controls.Frame2.setEnabled(false);
    m_controls.Frame1.setEnabled(false);
}

} // namespace vorna
