#include "vorna/exchange/ReceivedCatalogue.h"

#include "common/RuntimeError.h"
#include "vorna/catalogue/Statement.h"
#include "vorna/exchange/ReceivedChecks.h"
#include "vorna/exchange/ReceivedConnection.h"

#include <QHash>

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
    { "Clave", "INTEGER", "typeof(Clave) = 'integer'" },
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

} // namespace

ReceivedCatalogue::ReceivedCatalogue(const QString &path)
    : m_copy(path, MaxCatalogueFileBytes)
{
    try {
        ReceivedConnection connection(m_copy.path(), path, MaxCatalogueSteps);
        sqlite3 *db = connection.handle();
        checkNothingComputed(db, path);
        checkIntegrity(db, path);
        checkFilmsTable(db, path);
        checkColumns(db, path);
        checkValues(db, path);
    } catch (const RuntimeError &) {
        throw RuntimeError::of(err::NotADatabase, path);
    }
}

} // namespace vorna::exchange
