// The Refresh of the catalogue view on catalogues of 1,000 to 100,000 films, in the table's order
// and ordered by title, each beside the same statement reading the row keys alone on a bare SQLite
// connection in the same run (with the program's NOCASE and with the built-in one).
#include "bench/BenchSupport.h"

#include <cstdio>

using namespace vorna::bench;

int main(int argc, char *argv[])
{
    const QList<int> sizes = sizesFromArguments(argc, argv, { 1000, 10000, 100000 });
    constexpr int Runs = 5;

    printHeader();
    for (int films : sizes) {
        const QString catalogue = catalogueFolder(films) + QStringLiteral("/peliculas.mdb");
        for (const QString &source :
            { QStringLiteral("Peliculas"), QStringLiteral("SELECT * from Peliculas ORDER BY Titulo") }) {
            const QByteArray keys = keysOnly(source);
            // In turns, so that a change in the machine's load falls on the three alike.
            const std::vector<Measure> measured
                = measureInTurns({ [&] { refreshView(catalogue, source); },
                                     [&] { bareStatement(catalogue, keys, TextFunctions::Program); },
                                     [&] { bareStatement(catalogue, keys, TextFunctions::BuiltIn); } },
                    Runs);
            const Measure &ours = measured[0], &program = measured[1], &builtIn = measured[2];
            const bool large = films >= 100000;
            printAgainstBoth(QStringLiteral("%1 films: Refresh %2").arg(films).arg(source), ours, program, builtIn,
                large ? QStringLiteral("ratio <= 1.2") : QStringLiteral("-"),
                large ? QStringLiteral("< 150 MB") : QStringLiteral("-"));
        }
    }
    std::printf("catalogue: median of %d runs each, each run in a fresh process, in turns; covers of %lld bytes\n",
        Runs, static_cast<long long>(coverBytes()));
    return 0;
}
