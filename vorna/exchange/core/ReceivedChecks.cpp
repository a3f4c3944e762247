#include "vorna/exchange/core/ReceivedChecks.h"

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Statement.h"
#include "vorna/exchange/core/ExchangeRow.h"

namespace vorna::exchange {

namespace {

RuntimeError refused(const QString &path)
{
    return RuntimeError::of(err::NotADatabase, path);
}

bool anyRow(sqlite3 *db, const char *sql)
{
    return Statement(db, sql).step();
}

} // namespace

RuntimeError receivedFailure(const RuntimeError &error, const QString &path)
{
    return error.isStorageFailure() ? error : refused(path);
}

// What would make the engine evaluate the file's own expressions: generated columns, indexes on
// expressions or over part of a table, and any entry without pages of its own (a view, a
// trigger, a virtual table).
void checkNothingComputed(sqlite3 *db, const QString &path)
{
    if (anyRow(db, "SELECT 1 FROM main.sqlite_schema WHERE coalesce(rootpage, 0) <= 0")
        || anyRow(db,
            "SELECT 1 FROM main.sqlite_schema AS t, pragma_table_xinfo(t.name, 'main') AS c "
            "WHERE t.type = 'table' AND c.hidden <> 0")
        || anyRow(db,
            "SELECT 1 FROM main.sqlite_schema AS t, pragma_index_list(t.name, 'main') AS i "
            "WHERE t.type = 'table' AND (i.partial OR EXISTS "
            "(SELECT 1 FROM pragma_index_xinfo(i.name, 'main') WHERE cid = -2))"))
        throw refused(path);
}

void checkIntegrity(sqlite3 *db, const QString &path)
{
    Statement(db, "PRAGMA cell_size_check = ON").step();
    Statement(db, "PRAGMA mmap_size = 0").step();
    // The file's checks guard writes to it, and it is never written.
    Statement(db, "PRAGMA ignore_check_constraints = ON").step();
    Statement integrity(db, "PRAGMA integrity_check");
    if (!integrity.step() || integrity.column(0).toString() != QLatin1String("ok"))
        throw refused(path);
}

void checkFilmsTable(sqlite3 *db, const QString &path)
{
    Statement schema(db, "SELECT type, name FROM main.sqlite_schema");
    int filmTables = 0;
    while (schema.step()) {
        if (schema.column(1).toString().compare(FilmsTable, Qt::CaseInsensitive) != 0)
            continue;
        if (schema.column(0).toString() != QLatin1String("table"))
            throw refused(path);
        ++filmTables;
    }
    if (filmTables != 1)
        throw refused(path);
}

} // namespace vorna::exchange
