// The views, the searches and the header sorts on a catalogue of 100,000 films, each beside the
// same statement reading the row keys alone, on a bare SQLite connection in the same run: once
// with the program's NOCASE and like, once with the built-in ones ("%" for the searches). Then
// the search matching alone, counted by both.
#include "bench/BenchSupport.h"
#include "vorna/catalogue/engine/TextCompare.h"

#include <cstdio>
#include <cstdlib>

using namespace vorna;
using namespace vorna::bench;

// Exits with 0 whatever the times are: the ratio limits are passed on as text, and main itself
// compares nothing with them.
int main(int argc, char *argv[])
{
    // std::atoi gives 0 for text that does not start with a number, so the argument has to be a
    // plain count of films.
    const int films = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString catalogue = catalogueFolder(films) + QStringLiteral("/peliculas.mdb");
    constexpr int Runs = 11;

    struct Case
    {
        const char *name;
        QString statement;
        QString typed; // for the searches
    };
    // The ? stays a bound parameter while %1 is filled in as text, since SQL cannot bind a column
    // name. The single spaces matter: the second loop finds the column again by counting them.
    const QString search = QStringLiteral("SELECT * from peliculas where %1 like ? ORDER BY Titulo");
    // A case with an empty typed has no placeholder in its statement, and a case with text has
    // exactly one. Both loops tell searches from plain views by that alone.
    const Case cases[] = {
        { "Todas", QStringLiteral("SELECT * from Peliculas ORDER BY Titulo"), {} },
        { "Prestadas", QStringLiteral("SELECT * from peliculas where Prestamo <> ''ORDER BY Titulo"), {} },
        { "Sin Caratula", QStringLiteral("SELECT * from peliculas where Caratula = False ORDER BY Titulo"), {} },
        { "Vistas Si", QStringLiteral("SELECT * from peliculas where Vista = True ORDER BY Titulo"), {} },
        { "Vistas No", QStringLiteral("SELECT * from peliculas where Vista = False ORDER BY Titulo"), {} },
        { "en Titulo \"guerra\"", search.arg(QStringLiteral("titulo")), QStringLiteral("guerra") },
        { "en Ficha \"película 12\"", search.arg(QStringLiteral("Observaciones")), QStringLiteral("película 12") },
        { "header sort Titulo", QStringLiteral("SELECT * from peliculas ORDER BY Titulo"), {} },
        { "header sort Clave", QStringLiteral("SELECT * from peliculas ORDER BY Clave"), {} },
    };

    printHeader();
    QStringList notes;
    for (const Case &c : cases) {
        // The view and the program's bare statement search with the same pattern from
        // containsPattern, so the searches differ in the work around the matching, not in what
        // they look for.
        const QVariantList parameters = c.typed.isEmpty() ? QVariantList() : QVariantList { containsPattern(c.typed) };
        const QByteArray ownPattern = c.typed.isEmpty() ? QByteArray() : containsPattern(c.typed).toUtf8();
        // The built-in LIKE gets its wildcards here: guerra becomes %guerra%.
        const QByteArray builtInPattern = c.typed.isEmpty() ? QByteArray() : '%' + c.typed.toUtf8() + '%';
        const QByteArray keys = keysOnly(c.statement);
        // The results are read by position below, in the order of these lambdas, so moving one
        // means moving its index too.
        const std::vector<Measure> measured
            = measureInTurns({
                                 [&] { refreshView(catalogue, c.statement, parameters); },
                                 [&] { bareStatement(catalogue, keys, TextFunctions::Program, ownPattern); },
                                 [&] { bareStatement(catalogue, keys, TextFunctions::BuiltIn, builtInPattern); },
                             },
                Runs);
        const Measure &ours = measured[0], &program = measured[1], &builtIn = measured[2];
        printAgainstBoth(QStringLiteral("%1 films: %2").arg(films).arg(QString::fromUtf8(c.name)), ours, program,
            builtIn, QStringLiteral("ratio <= 1.2"));
        // One more run of each, outside the measured ones, for the row counts. SQLite's own LIKE
        // folds the case of ASCII letters only, so %película 12% does not match PELÍCULA 12 there,
        // and the two counts may differ for a search.
        const long rows = refreshView(catalogue, c.statement, parameters);
        const long bareRows = bareStatement(catalogue, keys, TextFunctions::BuiltIn, builtInPattern);
        notes << QStringLiteral("  %1: %2 rows, built-in statement %3 rows")
                     .arg(QString::fromUtf8(c.name))
                     .arg(rows)
                     .arg(bareRows);
    }

    // The matching alone: every row's column tested, nothing sorted.
    for (const Case &c : cases) {
        if (c.typed.isEmpty())
            continue;
        // Split at spaces, a search reads SELECT, *, from, peliculas, where, titulo: field 5,
        // counted from 0, is the column.
        const QString column = c.statement.section(QLatin1Char(' '), 5, 5);
        const QByteArray count = "SELECT count(*) FROM Peliculas WHERE " + column.toUtf8() + " LIKE ?1";
        const QByteArray ownPattern = containsPattern(c.typed).toUtf8();
        const QByteArray builtInPattern = '%' + c.typed.toUtf8() + '%';
        const std::vector<Measure> measured
            = measureInTurns({
                                 [&] { bareStatement(catalogue, count, TextFunctions::Program, ownPattern); },
                                 [&] { bareStatement(catalogue, count, TextFunctions::BuiltIn, builtInPattern); },
                             },
                Runs);
        const Measure &program = measured[0], &builtIn = measured[1];
        printRow({ QStringLiteral("%1 films: matching %2, the program's like (baseline: built-in LIKE)")
                       .arg(films)
                       .arg(QString::fromUtf8(c.name)),
            program.milliseconds, builtIn.milliseconds, QStringLiteral("ms"), QStringLiteral("ratio <= 1.2") });
    }
    // qPrintable points into a temporary that lives until this statement ends, so the joined notes
    // are used within the call.
    std::printf("views: median of %d runs each, each run in a fresh process, the statements of a row in turns\n%s\n",
        Runs, qPrintable(notes.join('\n')));
    return 0;
}
