// The views and searches on a catalogue of 100,000 films, each beside the same statement run bare
// on SQLite in the same run (its built-in LIKE with "%" for the searches).
#include "bench/BenchSupport.h"
#include "vorna/catalogue/Data.h"
#include "vorna/catalogue/TextCompare.h"

#include <sqlite3.h>

#include <cstdlib>

using namespace vorna;
using namespace vorna::bench;

namespace {

void bare(const QString &catalogue, const QByteArray &sql, const QByteArray &parameter)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        std::abort();
    if (!parameter.isEmpty())
        sqlite3_bind_text(stmt, 1, parameter.constData(), -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char *argv[])
{
    const int films = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString catalogue = catalogueFolder(films) + QStringLiteral("/peliculas.mdb");

    struct Case
    {
        const char *name;
        QString statement;
        QString typed; // for the searches
    };
    const QString search = QStringLiteral("SELECT * from peliculas where %1 like ? ORDER BY Titulo");
    const Case cases[] = {
        {"Todas", QStringLiteral("SELECT * from Peliculas ORDER BY Titulo"), {}},
        {"Prestadas", QStringLiteral("SELECT * from peliculas where Prestamo <> ''ORDER BY Titulo"), {}},
        {"Sin Caratula", QStringLiteral("SELECT * from peliculas where Caratula = False ORDER BY Titulo"), {}},
        {"Vistas Si", QStringLiteral("SELECT * from peliculas where Vista = True ORDER BY Titulo"), {}},
        {"Vistas No", QStringLiteral("SELECT * from peliculas where Vista = False ORDER BY Titulo"), {}},
        {"en Titulo \"guerra\"", search.arg(QStringLiteral("titulo")), QStringLiteral("guerra")},
        {"en Ficha \"película 12\"", search.arg(QStringLiteral("Observaciones")), QStringLiteral("película 12")},
    };

    printHeader();
    for (const Case &c : cases) {
        const Measure ours = measure([&] {
            Data data;
            data.setDatabaseName(catalogue);
            if (c.typed.isEmpty())
                data.setRecordSource(c.statement);
            else
                data.setRecordSource(c.statement, {containsPattern(c.typed)});
            data.Refresh();
        });
        const QByteArray parameter = c.typed.isEmpty() ? QByteArray() : ('%' + c.typed.toUtf8() + '%');
        const Measure baseline = measure([&] { bare(catalogue, c.statement.toUtf8(), parameter); });
        printRow(QStringLiteral("%1 films: %2").arg(films).arg(QString::fromUtf8(c.name)), ours, baseline,
                 QStringLiteral("ratio <= 1.5"));
    }
    return 0;
}
