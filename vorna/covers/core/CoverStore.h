#pragma once

#include <QByteArray>
#include <QString>

namespace vorna {
class Recordset;
}

namespace vorna::covers {

// Stores bytes as one side's cover of the current row (Edit, one AppendChunk, Update). A failure
// after Edit cancels the edit, so the row is never left half edited; the failure then raises.
void storeCover(Recordset &recordset, int side, const QByteArray &bytes);

// Empties one side's cover of the current row (Edit, no value, Update); a failure cancels the
// edit and raises.
void removeCover(Recordset &recordset, int side);

// One side's cover of the current row, whole. A cover column without value raises the
// no-value error; no current row raises as reading any column does.
QByteArray readCover(Recordset &recordset, int side);

} // namespace vorna::covers
