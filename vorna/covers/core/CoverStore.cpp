/*
 * Writes, empties and reads one side's cover in the recordset's current row, the side choosing the
 * column.
 */
#include "vorna/covers/core/CoverStore.h"

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/RecordEdit.h"
#include "vorna/covers/core/CoverSide.h"

namespace vorna::covers {

void storeCover(Recordset &recordset, int side, const QByteArray &bytes)
{
    // Begun before the column is touched, so a throw before update() unwinds through it.
    RecordEdit edit(recordset);
    recordset.Fields(coverColumn(side)).AppendChunk(bytes);
    edit.update();
}

void removeCover(Recordset &recordset, int side)
{
    RecordEdit edit(recordset);
    recordset.Fields(coverColumn(side)).setValue(QVariant());
    edit.update();
}

QByteArray readCover(Recordset &recordset, int side)
{
    const QVariant value = recordset.Fields(coverColumn(side)).Value();
    // An empty value that is not null passes.
    if (!value.isValid() || value.isNull())
        throw RuntimeError::of(err::InvalidUseOfNull);
    return value.toByteArray();
}

} // namespace vorna::covers
