/*
 * Answers the grid's events: it confirms a deletion, changes the sort order and shows the covers
 * of the current film. The frames' enabled state links two handlers: starting a new record
 * disables both, and the next row change enables them again and reloads the boxes.
 */
#include "vorna/catalogue/window/GridEvents.h"

#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/WaitCursor.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/FailureStyle.h"
#include "vorna/covers/CoverCommands.h"

namespace vorna {

GridEvents::GridEvents(CommandContext &context, CoverCommands &covers, const Controls &controls)
    : m_context(context)
    , m_covers(covers)
    , m_controls(controls)
{ }

// Cancel is set on No and otherwise keeps the value it came with.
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

// Column 0 sorts by title; another column, such as 1, sorts by Clave.
void GridEvents::DBGrid1_HeadClick(int ColIndex)
{
    m_context.Data1.setRecordSource(
        ColIndex == 0 ? TitleOrder : QStringLiteral("SELECT * from peliculas ORDER BY Clave"));
    m_context.Data1.Refresh();
}

void GridEvents::DBGrid1_RowColChange()
{
    const WaitCursor wait(m_context);
    // Any failure ends the handler, which raises nothing into the grid; a side without cover
    // leaves its box empty and the other side is still read.
    failure::endsSilently(
        [this] {
            m_controls.Frame1.setEnabled(true);
            m_controls.Frame2.setEnabled(true);
            // Emptied before reading, so a side without cover does not keep the previous film's
            // picture. If side 1 fails with InvalidUseOfNull, side 2 is still read.
            m_covers.clearBoxes();
            for (int side : { 1, 2 })
                failure::unless(err::InvalidUseOfNull, [&] { m_covers.LEE(side, 0); });
        },
        failure::nothingReported);
}

void GridEvents::DBGrid1_OnAddNew()
{
    m_controls.Frame2.setEnabled(false);
    m_controls.Frame1.setEnabled(false);
}

} // namespace vorna
