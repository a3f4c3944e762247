#include "vorna/covers/core/CoverStore.h"

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Recordset.h"
#include "vorna/covers/core/CoverSide.h"

namespace vorna::covers {

namespace {

template <class Change> void editRow(Recordset &recordset, Change &&change)
{
    recordset.Edit();
    try {
        change();
        recordset.Update();
    } catch (...) {
        recordset.CancelUpdate();
        throw;
    }
}

} // namespace

void storeCover(Recordset &recordset, int side, const QByteArray &bytes)
{
    editRow(recordset, [&] { recordset.Fields(coverColumn(side)).AppendChunk(bytes); });
}

void removeCover(Recordset &recordset, int side)
{
    editRow(recordset, [&] { recordset.Fields(coverColumn(side)).setValue(QVariant()); });
}

QByteArray readCover(Recordset &recordset, int side)
{
    const QVariant value = recordset.Fields(coverColumn(side)).Value();
    if (!value.isValid() || value.isNull())
        throw RuntimeError::of(err::InvalidUseOfNull);
    return value.toByteArray();
}

} // namespace vorna::covers
