// CSV import and export of 10,000 and 100,000 films, beside baselines in the same run: a bare
// SQLite insert loop of the same rows in one transaction, and a bare query writing the same fields.
// Table rows with medians of five runs, then a note on how peak memory changes with the films.
#include "bench/BenchSupport.h"
#include "bench/CsvExportRun.h"
#include "vorna/catalogue/Database.h"
#include "vorna/catalogue/KeyIndex.h"
#include "vorna/catalogue/Statement.h"
#include "vorna/exchange/CsvExport.h"
#include "vorna/exchange/CsvImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace vorna;
using namespace vorna::bench;

namespace {

QString title(int i)
{
    return QStringLiteral("Película número %1").arg(i);
}

void writeCsvFile(const QString &path, int films)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("Titulo;Prestamo;Vista;Observaciones\r\n");
    for (int i = 0; i < films; ++i)
        file.write((title(i) + QStringLiteral(";Ana;sí;\"Notas; de la \"\"película\"\" %1\"\r\n").arg(i)).toUtf8());
}

// An empty catalogue as the program keeps it, with its key index.
QString freshCatalogue(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("c.mdb"));
    QFile::remove(path);
    QFile::copy(QDir(builtProgramFolder()).filePath(QStringLiteral("peliculas.mdb")), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    keepKeyIndex(path);
    return path;
}

// Every figure is the median of this many runs.
constexpr int Runs = 5;
constexpr int GoalFilms = 100000;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> sizes = sizesFromArguments(argc, argv, { 10000, GoalFilms });
    QTemporaryDir dir;
    printHeader();
    struct Pair
    {
        Measure figure, baseline;
    };
    QList<Pair> imports, exports;
    for (int films : sizes) {
        const bool goal = films == GoalFilms;
        const QString timeGoal = goal ? QStringLiteral("ratio <= 2") : QStringLiteral("-");
        const QString memoryGoal
            = goal ? QStringLiteral("ratio <= 1.10 (flat: what bare SQLite takes)") : QStringLiteral("-");
        const QString csv = dir.filePath(QStringLiteral("in.csv"));
        writeCsvFile(csv, films);
        QString catalogue;
        auto setup = [&] { catalogue = freshCatalogue(dir.path()); };
        const Measure imported = measure(
            [&] {
                import::CsvFilmSource source(csv);
                auto db = Database::open(catalogue);
                const import::ImportCheck check = import::checkImport(source, *db);
                import::storeImport(source, *db, check, true, {});
            },
            setup, Runs);
        const Measure bareInsert = measure(
            [&] {
                sqlite3 *db = nullptr;
                sqlite3_open(catalogue.toUtf8().constData(), &db);
                Database::registerTextFunctions(db);
                sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
                sqlite3_stmt *insert = nullptr;
                sqlite3_prepare_v2(db,
                    "INSERT INTO Peliculas (titulo, Oslendo, Caratula, Vista, Prestamo, Observaciones) "
                    "VALUES (?, ' ', 0, 1, 'Ana', ?)",
                    -1, &insert, nullptr);
                // The same texts, made in place as cheaply as C makes them.
                char titleText[64], notesText[64];
                for (int i = 0; i < films; ++i) {
                    const int titleSize = std::snprintf(titleText, sizeof titleText, "Película número %d", i);
                    const int notesSize = std::snprintf(notesText, sizeof notesText, "Notas; de la \"película\" %d", i);
                    sqlite3_bind_text(insert, 1, titleText, titleSize, SQLITE_STATIC);
                    sqlite3_bind_text(insert, 2, notesText, notesSize, SQLITE_STATIC);
                    if (sqlite3_step(insert) != SQLITE_DONE)
                        std::abort();
                    sqlite3_reset(insert);
                }
                sqlite3_finalize(insert);
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(db);
            },
            setup, Runs);
        printRow(QStringLiteral("%1 films: CSV import (baseline: bare SQLite insert loop of the same rows in one "
                                "transaction)")
                     .arg(films),
            imported, bareInsert, timeGoal, memoryGoal);
        imports << Pair { imported, bareInsert };

        // The export reads the catalogue just filled, in title order.
        const QString filled = dir.filePath(QStringLiteral("filled.mdb"));
        QFile::remove(filled);
        {
            const QString fresh = freshCatalogue(dir.path());
            import::CsvFilmSource source(csv);
            auto db = Database::open(fresh);
            import::storeImport(source, *db, import::checkImport(source, *db), true, {});
            QFile::copy(fresh, filled);
        }
        const QString out = dir.filePath(QStringLiteral("out.csv"));
        const Measure exported = measure([&] { exportInTitleOrder(filled, out, false); }, {}, Runs);
        const Measure bareQuery = measure(
            [&] {
                sqlite3 *db = nullptr;
                sqlite3_open(filled.toUtf8().constData(), &db);
                Database::registerTextFunctions(db);
                Statement query(db,
                    "SELECT titulo, Clave, Caratula, Vista, Prestamo, Observaciones FROM Peliculas ORDER BY titulo");
                QFile file(out + QStringLiteral(".bare"));
                file.open(QIODevice::WriteOnly);
                QByteArray buffer;
                while (query.step()) {
                    for (int c = 0; c < 6; ++c) {
                        buffer += query.column(c).toString().toUtf8();
                        buffer += ';';
                    }
                    buffer += "\r\n";
                    if (buffer.size() > 256 * 1024) {
                        file.write(buffer);
                        buffer.clear();
                    }
                }
                file.write(buffer);
                file.close();
                sqlite3_close(db);
            },
            {}, Runs);
        printRow(
            QStringLiteral("%1 films: CSV export (baseline: bare SQLite query writing the same fields)").arg(films),
            exported, bareQuery, timeGoal, memoryGoal);
        exports << Pair { exported, bareQuery };
    }
    // Flat memory: what the program takes above bare SQLite does not grow with the films.
    if (sizes.size() > 1)
        for (const auto &[name, runs] : { std::pair { "import", imports }, std::pair { "export", exports } })
            std::printf("CSV %s peak memory from %d to %d films: %.2f to %.2f MB; bare SQLite %.2f to %.2f MB\n", name,
                sizes.first(), sizes.last(), runs.first().figure.peakMegabytes, runs.last().figure.peakMegabytes,
                runs.first().baseline.peakMegabytes, runs.last().baseline.peakMegabytes);
    return 0;
}
