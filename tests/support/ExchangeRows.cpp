/*
 * Reads film rows through the shared column list, so results from different files compare
 * directly.
 */
#include "tests/support/ExchangeRows.h"

#include "tests/support/SqliteFile.h"

namespace vorna::test {

QList<QVariantList> exchangeRows(const QString &file)
{
    return rowsOf(file, QStringLiteral("SELECT %1 FROM Peliculas ORDER BY Clave").arg(ExchangeColumns));
}

} // namespace vorna::test
