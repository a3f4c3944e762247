#include "vorna/exchange/ExchangeReader.h"

#include "common/RuntimeError.h"
#include "vorna/catalogue/Statement.h"
#include "vorna/exchange/ReceivedConnection.h"
#include "vorna/exchange/ReceivedCopy.h"

#include <QUtf8StringView>

#include <sqlite3.h>

#include <optional>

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

// What would make the engine evaluate the file's own expressions while it checks or reads it:
// generated columns, indexes on expressions or over part of a table, and any entry without pages
// of its own (a view, a trigger, a virtual table). Looked at before anything else is done.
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

// The films table must be a table of its own, once.
void checkMakeUp(sqlite3 *db, const QString &path)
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

// A column's value when it is of the kind expected (or has none). A text is taken only when its
// bytes are valid UTF-8, so that it is stored exactly as the file carries it.
QVariant checked(const Statement &row, int column, QMetaType::Type kind, const QString &path)
{
    QVariant value = row.column(column);
    if (value.isValid() && value.typeId() != kind)
        throw refused(path);
    if (kind == QMetaType::QString && value.isValid()) {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(row.handle(), column));
        if (!QUtf8StringView(bytes, sqlite3_column_bytes(row.handle(), column)).isValidUtf8())
            throw refused(path);
    }
    return value;
}

} // namespace

ExchangeFilm readExchangeFile(const QString &path)
{
    ReceivedCopy copy(path, MaxExchangeFileBytes);
    std::optional<ExchangeFilm> film;
    try {
        ReceivedConnection connection(copy.path(), path);
        copy.forgetName();
        sqlite3 *db = connection.handle();
        checkNothingComputed(db, path);
        Statement(db, "PRAGMA cell_size_check = ON").step();
        Statement(db, "PRAGMA mmap_size = 0").step();
        // The file's checks guard writes to it, and it is never written.
        Statement(db, "PRAGMA ignore_check_constraints = ON").step();
        Statement integrity(db, "PRAGMA integrity_check");
        if (!integrity.step() || integrity.column(0).toString() != QLatin1String("ok"))
            throw refused(path);
        checkMakeUp(db, path);
        // The table's own order, whatever index the file carries.
        Statement row(db, "SELECT titulo, Front, back, Observaciones FROM main.Peliculas NOT INDEXED LIMIT 1");
        if (row.step())
            film = ExchangeFilm { checked(row, 0, QMetaType::QString, path),
                checked(row, 1, QMetaType::QByteArray, path), checked(row, 2, QMetaType::QByteArray, path),
                checked(row, 3, QMetaType::QString, path) };
    } catch (const RuntimeError &) {
        throw refused(path);
    }
    if (!film)
        throw RuntimeError::of(err::NoCurrentRecord);
    return *film;
}

} // namespace vorna::exchange
