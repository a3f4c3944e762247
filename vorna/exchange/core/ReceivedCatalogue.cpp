#include "vorna/exchange/core/ReceivedCatalogue.h"

#include "common/core/ChosenFile.h"
#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Statement.h"
#include "vorna/exchange/core/ReceivedChecks.h"
#include "vorna/exchange/core/ReceivedConnection.h"

#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

namespace vorna::exchange {

namespace {

// The films table's columns as the catalogue declares them, and the values each may hold.
struct CatalogueColumn
{
    const char *name;
    const char *type;
    const char *values; // a condition on the column's value
};

constexpr CatalogueColumn Columns[] = {
    { "Clave", "INTEGER", "typeof(Clave) = 'integer' AND Clave <= 2147483647" },
    { "titulo", "TEXT", "typeof(titulo) IN ('text', 'null')" },
    { "Caratula", "BOOLEAN", "Caratula IN (0, 1)" },
    { "Vista", "BOOLEAN", "Vista IN (0, 1)" },
    { "Prestamo", "TEXT", "typeof(Prestamo) IN ('text', 'null')" },
    { "Observaciones", "TEXT", "typeof(Observaciones) IN ('text', 'null')" },
    { "Oslendo", "TEXT", "typeof(Oslendo) IN ('text', 'null')" },
    { "Front", "BLOB", "typeof(Front) IN ('blob', 'null')" },
    { "back", "BLOB", "typeof(back) IN ('blob', 'null')" },
};

// Every column of the catalogue, of its declared kind, the key the table's own row key.
void checkColumns(sqlite3 *db, const QString &path)
{
    QHash<QString, std::pair<QString, bool>> declared; // lower-case name -> type, primary key
    Statement columns(db, "SELECT name, type, pk FROM pragma_table_info('Peliculas', 'main')");
    while (columns.step())
        declared.insert(columns.column(0).toString().toLower(),
            { columns.column(1).toString().toUpper(), columns.column(2).toInt() != 0 });
    for (const CatalogueColumn &column : Columns) {
        const auto found = declared.constFind(QString::fromLatin1(column.name).toLower());
        if (found == declared.constEnd() || found->first != QLatin1String(column.type)
            || found->second != (qstrcmp(column.name, "Clave") == 0))
            throw RuntimeError::of(err::NotADatabase, path);
    }
}

// No row holds a value the catalogue's columns never hold.
void checkValues(sqlite3 *db, const QString &path)
{
    QByteArray wrong;
    for (const CatalogueColumn &column : Columns)
        wrong += QByteArray(wrong.isEmpty() ? "" : " OR ") + "NOT coalesce(" + column.values + ", 0)";
    if (Statement(db, "SELECT 1 FROM main.Peliculas NOT INDEXED WHERE " + wrong + " LIMIT 1").step())
        throw RuntimeError::of(err::NotADatabase, path);
}

// The columns of the films table, by name, joined by ", ".
QByteArray columnList()
{
    QByteArray names;
    for (const CatalogueColumn &column : Columns)
        names += QByteArray(names.isEmpty() ? "" : ", ") + column.name;
    return names;
}

// Binds the value of a column of the current row, without copying it: it lives until the row's
// statement steps again.
void bindAsRead(sqlite3_stmt *to, int index, sqlite3_stmt *from, int column)
{
    switch (sqlite3_column_type(from, column)) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(to, index, sqlite3_column_int64(from, column));
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(to, index, sqlite3_column_double(from, column));
        break;
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(from, column));
        sqlite3_bind_text(to, index, text, sqlite3_column_bytes(from, column), SQLITE_STATIC);
        break;
    }
    case SQLITE_BLOB:
        // An empty blob reads as no pointer at all.
        if (const int bytes = sqlite3_column_bytes(from, column); bytes > 0)
            sqlite3_bind_blob(to, index, sqlite3_column_blob(from, column), bytes, SQLITE_STATIC);
        else
            sqlite3_bind_zeroblob(to, index, 0);
        break;
    default:
        sqlite3_bind_null(to, index);
    }
}

} // namespace

ReceivedCatalogue::ReceivedCatalogue(
    const QString &path, const QString &catalogue, LongWork &work, const CatalogueBudget &budget)
    : m_shown(path)
    , m_copy(path, ChosenFile::NoCap, work, QFileInfo(catalogue).absolutePath(), catalogue)
{
    try {
        ReceivedConnection connection(m_copy.path(), path, budget.baseSteps, &work);
        sqlite3 *db = connection.handle();
        checkNothingComputed(db, path);
        // The engine counts no more pages than the copy holds.
        Statement pages(db, "PRAGMA page_count");
        if (!pages.step())
            throw RuntimeError::of(err::NotADatabase, path);
        m_granted = budget.grantedFor(pages.columnInt64(0));
        connection.grantSteps(m_granted);
        checkIntegrity(db, path);
        checkFilmsTable(db, path);
        checkColumns(db, path);
        checkValues(db, path);
    } catch (const RuntimeError &error) {
        work.raiseIfCancelled();
        throw receivedFailure(error, path);
    }
}

void ReceivedCatalogue::copyFilmsInto(sqlite3 *target, LongWork &work) const
{
    const QByteArray columns = columnList();
    Statement insert(target,
        "INSERT INTO main.Peliculas (" + columns + ") VALUES (?" + QByteArray(", ?").repeated(std::size(Columns) - 1)
            + ")");
    try {
        ReceivedConnection connection(m_copy.path(), m_shown, m_granted, &work, MaxCatalogueHeapBytes);
        Statement films(connection.handle(), "SELECT " + columns + " FROM main.Peliculas");
        while (films.step()) {
            for (int column = 0; column < int(std::size(Columns)); ++column)
                bindAsRead(insert.handle(), column + 1, films.handle(), column);
            // A row the catalogue's own constraints refuse refuses the copy.
            insert.step();
            insert.reset();
        }
    } catch (const RuntimeError &error) {
        work.raiseIfCancelled();
        throw receivedFailure(error, m_shown);
    }
}

} // namespace vorna::exchange
