/*
 * Reads one film's front cover by row id in a single query, with the size limit applied inside the
 * SQL.
 */
#include "vorna/gallery/StoredFront.h"

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Recordset.h"
#include "vorna/catalogue/engine/Statement.h"

namespace vorna::gallery {

std::optional<QByteArray> storedFront(Recordset &recordset, qint64 key, qint64 maxBytes)
{
    // A table name cannot be a bound parameter, so it is quoted, with inner quotes doubled: a"b
    // becomes "a""b".
    QByteArray table = recordset.table().name.toUtf8();
    table.replace('"', "\"\"");
    try {
        // length() of a blob reads its row's header alone, not its overflow pages.
        Statement read(recordset.database().handle(),
            "SELECT CASE WHEN length(Front) <= ?2 THEN Front END FROM \"" + table + "\" WHERE rowid = ?1");
        read.bind(1, key);
        read.bind(2, maxBytes);
        StatementUse use(read);
        if (!read.step())
            return std::nullopt;
        const QVariant front = read.column(0);
        // Without an ELSE, the CASE gives NULL both for a longer cover and for a missing one,
        // whose length is itself NULL.
        if (!front.isValid())
            return std::nullopt;
        return front.toByteArray();
    } catch (const RuntimeError &) {
        return std::nullopt;
    }
}

} // namespace vorna::gallery
