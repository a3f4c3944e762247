// The record grid's events: delete confirmation, data errors, sorting by a header, the row
// change that loads the covers, and the start of a new row.
#include "vorna/catalogue/Form1.h"

#include "ui_Form1.h"

#include "common/Desktop.h"
#include "vorna/catalogue/GridController.h"

namespace vorna {

// BeforeDelete and Error carry pointers to the controller's local variables. The handlers run
// directly inside the emit, so what they write is there when the controller reads it; a queued
// connection would come too late.
void Form1::setUpGridEvents()
{
    m_grid = new GridController(*m_ui->DBGrid1, m_gridModel, Data1, m_bound, m_desktop, applicationTitle());
    connect(m_grid, &GridController::BeforeDelete, this, [this](bool *cancel) { DBGrid1_BeforeDelete(*cancel); });
    connect(m_grid, &GridController::Error, this, [this](int error, int *response) { DBGrid1_Error(error, *response); });
    connect(m_grid, &GridController::HeadClick, this,
            [this](int column) { runCommand([&] { DBGrid1_HeadClick(column); }); });
    connect(m_grid, &GridController::RowColChange, this, &Form1::DBGrid1_RowColChange);
    connect(m_grid, &GridController::OnAddNew, this, &Form1::DBGrid1_OnAddNew);
}

void Form1::DBGrid1_BeforeDelete(bool &Cancel)
{
    const auto answer = m_desktop.message({QStringLiteral("Seguro que desea borrar este registro?"),
                                           QStringLiteral("Atención"), QMessageBox::NoIcon,
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes});
    // Asked once for each selected row: a No spares that row and the controller goes on with the
    // next.
    if (answer == QMessageBox::No)
        Cancel = true;
}

void Form1::DBGrid1_Error(int DataError, int &Response)
{
    // A refused delete is reported as an error too. Response arrives as 1, and 0 keeps a message
    // box from following the user's own No.
    if (DataError == GridController::OperationCancelled)
        Response = 0;
}

void Form1::DBGrid1_HeadClick(int ColIndex)
{
    // The controller has stored the current row before it emits HeadClick, so replacing the source
    // loses no typed change.
    Data1.setRecordSource(ColIndex == 0 ? QStringLiteral("SELECT * from peliculas ORDER BY Titulo")
                                        : QStringLiteral("SELECT * from peliculas ORDER BY Clave"));
    Data1.Refresh();
}

void Form1::DBGrid1_RowColChange()
{
    setCursor(Qt::WaitCursor);
    try {
        m_ui->Frame1->setEnabled(true);
        m_ui->Frame2->setEnabled(true);
        // Emptied first, so that a failed read cannot leave the previous film's cover on show.
        m_ui->Picture1->clear();
        m_ui->Picture2->clear();
        // A side without cover leaves its box empty; any other failure ends the handler.
        for (int side : {1, 2}) {
            try {
                LEE(side, 0);
            } catch (const RuntimeError &error) {
                if (error.number() != err::InvalidUseOfNull)
                    throw;
            }
        }
    } catch (const RuntimeError &) {
    }
    unsetCursor();
}

void Form1::DBGrid1_OnAddNew()
{
    // The frames stay off until the next RowColChange, which the controller holds back while the
    // user moves within a new row being typed.
    m_ui->Frame2->setEnabled(false);
    m_ui->Frame1->setEnabled(false);
}

} // namespace vorna
