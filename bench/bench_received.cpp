// Received exchange files that were crafted to freeze the window or eat its memory (an index on a
// costly expression, a computed column over huge texts, a virtual table beside the films table),
// one whose check takes more steps than a received file is granted, and two real ones: each read
// by the program's reader, beside a baseline in the same run. For a refused file the baseline is
// the least that tells what the file holds, bare SQLite reading its schema; for a real file it is
// bare SQLite reading the film's row in place.
//
// On request only, a large catalogue backed up by the program and restored into an empty one, each
// step timed once beside a plain copy of the backup, with the peak memory of the process:
// "bench_received restore [GB]" of that many gigabytes (5 by default) of films with covers, as a
// million films with covers hold 14 GB; "bench_received restore-films [N]" of N films without
// covers (10,000,000 by default). Either needs four times the backup's size free on the disk of /tmp.
#include "bench/BenchSupport.h"
#include "common/core/LongWork.h"
#include "common/core/RuntimeError.h"
#include "tests/support/HostileExchange.h"
#include "vorna/catalogue/engine/CatalogueBackup.h"
#include "vorna/exchange/core/ExchangeReader.h"
#include "vorna/exchange/core/ReceivedCatalogue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

using namespace vorna;
using namespace vorna::bench;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_received: %s\n", what);
        std::exit(1);
    }
}

void exec(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK, "open");
    check(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    sqlite3_close(db);
}

// A real exchange file: a copy of the template with one film whose covers are coverBytes of noise.
QString exchangeFile(const QString &folder, const QString &name, int coverBytes)
{
    QString path = folder + '/' + name;
    check(QFile::copy(builtProgramFolder() + QStringLiteral("/Peliculas Temporal.mdb"), path), "template");
    exec(path,
        QStringLiteral("INSERT INTO Peliculas (titulo, Oslendo, Caratula, Vista, Prestamo, Front, back, "
                       "Observaciones) VALUES ('Alien', ' ', 0, 0, '', randomblob(%1), randomblob(%1), "
                       "'Notas')")
            .arg(coverBytes));
    return path;
}

// Every row of a query on the file with bare SQLite, each value taken as bytes.
void bareRead(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "open");
    sqlite3_stmt *query = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    while (sqlite3_step(query) == SQLITE_ROW)
        for (int column = 0; column < sqlite3_column_count(query); ++column)
            check(QByteArray(static_cast<const char *>(sqlite3_column_blob(query, column)),
                      sqlite3_column_bytes(query, column))
                        .size()
                    >= 0,
                "value");
    sqlite3_finalize(query);
    sqlite3_close(db);
}

// What bare SQLite needs to see what the file holds: its schema.
void readSchema(const QString &path)
{
    bareRead(path, "SELECT type, name, rootpage, sql FROM sqlite_schema");
}

// The film's row, read in place.
void readRow(const QString &path)
{
    bareRead(path, "SELECT titulo, Front, back, Observaciones FROM Peliculas LIMIT 1");
}

// Reads a received file as the window does, its private copy beside a catalogue in its folder.
void readReceived(const QString &path)
{
    exchange::readExchangeFile(path, QFileInfo(path).absoluteDir().filePath(QStringLiteral("peliculas.mdb")));
}

void refused(const QString &path)
{
    try {
        readReceived(path);
    } catch (const RuntimeError &error) {
        check(error.number() == err::NotADatabase, "refused with another error");
        return;
    }
    check(false, "a hostile file was read");
}

// The seconds work takes, run once.
double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// A million films with their covers hold 14 GB: two covers of 7,000 bytes a film.
constexpr int CoverBytes = 7000;
constexpr double FilmBytes = 14100;

// Films films with two covers of coverBytes each, or none for 0.
void restoreLarge(const QString &folder, qint64 films, int coverBytes)
{
    const QString catalogue = folder + QStringLiteral("/peliculas.mdb");
    const QString backup = folder + QStringLiteral("/copia.mdb");
    const QString covers = coverBytes > 0 ? QStringLiteral("randomblob(%1)").arg(coverBytes) : QStringLiteral("NULL");
    check(QFile::copy(builtProgramFolder() + QStringLiteral("/peliculas.mdb"), catalogue), "catalogue");
    QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
    exec(catalogue,
        QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Peliculas (titulo, Oslendo, Prestamo, Caratula, Front, back) "
                       "SELECT printf('Película %d', i), ' ', '', %3, %2, %2 FROM n;"
                       "CREATE INDEX Peliculas_Clave ON Peliculas (Clave);"
                       "CREATE INDEX Peliculas_Titulo ON Peliculas (titulo COLLATE BINARY); COMMIT")
            .arg(films)
            .arg(covers)
            .arg(coverBytes > 0 ? 1 : 0));
    const double backedUp = seconds([&] { backup::writeBackup(catalogue, backup); });
    const qint64 bytes = QFileInfo(backup).size();
    const QString copied = folder + QStringLiteral("/copia-simple.mdb");
    const double plainCopy = seconds([&] { check(QFile::copy(backup, copied), "plain copy"); });
    QFile::remove(copied);
    // The restore puts the backup's films into an empty catalogue.
    QFile::remove(catalogue);
    check(QFile::copy(builtProgramFolder() + QStringLiteral("/peliculas.mdb"), catalogue), "catalogue");
    QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);

    resetPeakMemory();
    LongWork work;
    std::optional<exchange::ReceivedCatalogue> checked;
    std::optional<backup::RestoredCatalogue> restored;
    const double checking = seconds([&] { checked.emplace(backup, catalogue, work); });
    const double building = seconds([&] {
        restored.emplace(
            catalogue, backup, [&](sqlite3 *db) { checked->copyFilmsInto(db, work); }, work);
    });
    checked.reset();
    const double replacing = seconds([&] { restored->replace(work); });
    restored.reset();
    const double peak = statusKiB("VmHWM:") / 1024.0;
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
        "open the restored catalogue");
    sqlite3_stmt *count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM Peliculas", -1, &count, nullptr);
    check(sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) == films, "every film restored");
    sqlite3_finalize(count);
    sqlite3_close(db);

    const QString what = QStringLiteral("restore of a %1 GB backup (%2 films, %3)")
                             .arg(double(bytes) / 1e9, 0, 'f', 2)
                             .arg(films)
                             .arg(coverBytes > 0 ? QStringLiteral("covers of 2 x %1 bytes").arg(coverBytes)
                                                 : QStringLiteral("no covers"));
    printHeader();
    printRow({ QStringLiteral("backup of that catalogue, \"Copia de seguridad\" (baseline: a plain copy of the "
                              "backup file)"),
        backedUp, plainCopy, QStringLiteral("s") });
    printRow({ what + QStringLiteral(": the copy taken and checked (baseline: a plain copy)"), checking, plainCopy,
        QStringLiteral("s") });
    printRow(
        { what + QStringLiteral(": its films built into a new catalogue"), building, plainCopy, QStringLiteral("s") });
    printRow({ what + QStringLiteral(": put in place of the catalogue"), replacing, plainCopy, QStringLiteral("s") });
    printRow({ what + QStringLiteral(": in all"), checking + building + replacing, plainCopy, QStringLiteral("s") });
    printRow({ what + QStringLiteral(": peak memory"), peak, 0, QStringLiteral("MB") });
}

} // namespace

int main(int argc, char *argv[]) // NOLINT(bugprone-exception-escape): a failed run throws to end the benchmark
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "restore" || mode == "restore-films") {
        const bool withCovers = mode == "restore";
        const double amount = argc > 2 ? QByteArray(argv[2]).toDouble() : withCovers ? 5 : 10'000'000;
        check(amount > 0, "bench_received restore [GB] | restore-films [N]");
        const qint64 films = withCovers ? qint64(amount * 1e9 / FilmBytes) : qint64(amount);
        // About 100 bytes a film without covers, with its two indexes.
        const double bytes = withCovers ? amount * 1e9 : amount * 100;
        QDir().mkpath(QDir::tempPath() + QStringLiteral("/vorna-bench"));
        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/vorna-bench/restore-XXXXXX"));
        check(work.isValid(), "work folder");
        // The catalogue, its backup, the restore's copy and the catalogue it builds.
        check(QStorageInfo(work.path()).bytesAvailable() > qint64(4 * bytes), "room on the disk");
        restoreLarge(work.path(), films, withCovers ? CoverBytes : 0);
        return 0;
    }
    QDir().mkpath(QDir::tempPath() + QStringLiteral("/vorna-bench"));
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/vorna-bench/received-XXXXXX"));
    check(work.isValid(), "work folder");
    const QString folder = work.path();

    const QString indexBomb = exchangeFile(folder, QStringLiteral("indice.int"), 50000);
    hostile::addIndexBomb(indexBomb, 30);
    const QString memoryBomb = exchangeFile(folder, QStringLiteral("memoria.int"), 50000);
    hostile::addMemoryBomb(memoryBomb);
    const QString virtualTable = exchangeFile(folder, QStringLiteral("virtual.int"), 50000);
    hostile::addVirtualTable(virtualTable);
    const QString manyRows = exchangeFile(folder, QStringLiteral("filas.int"), 50000);
    exec(manyRows,
        QStringLiteral("CREATE TABLE Registro (x INTEGER, y TEXT);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                       "INSERT INTO Registro SELECT i, 'r' || i FROM n;"
                       "CREATE INDEX Registro_x ON Registro (x); CREATE INDEX Registro_y ON Registro (y);"
                       "CREATE INDEX Registro_xy ON Registro (x, y)"));
    const QString ordinary = exchangeFile(folder, QStringLiteral("normal.int"), 50000);
    const QString largest = exchangeFile(folder, QStringLiteral("grande.int"), exchange::MaxExchangeValueBytes);

    printHeader();
    struct Hostile
    {
        const char *name;
        QString path;
    };
    for (const Hostile &file : { Hostile { "index bomb (30 rows, about 1 s a row to check)", indexBomb },
             Hostile { "memory bomb (computed column over 32 texts of 60 MB)", memoryBomb },
             Hostile { "virtual table beside the films table", virtualTable } }) {
        const QString path = file.path;
        printRow(QStringLiteral("received file, %1 refused (baseline: bare SQLite reads its schema), %2 KB")
                     .arg(QLatin1String(file.name))
                     .arg(QFile(path).size() / 1024),
            measure([path] { refused(path); }), measure([path] { readSchema(path); }), QStringLiteral("< 1000 ms"),
            QStringLiteral("< 100 MB"));
    }
    printRow(QStringLiteral("received file, side table of 1,000,000 rows refused past the step budget (baseline: "
                            "bare SQLite reads its schema), %1 MB")
                 .arg(QFile(manyRows).size() >> 20),
        measure([manyRows] { refused(manyRows); }), measure([manyRows] { readSchema(manyRows); }), QStringLiteral("-"));
    printRow(QStringLiteral("received file, one film with two 50 KB covers read (baseline: bare SQLite reads the "
                            "row in place)"),
        measure([ordinary] { readReceived(ordinary); }), measure([ordinary] { readRow(ordinary); }),
        QStringLiteral("-"));
    printRow(QStringLiteral("received file, one film with two 64 MB covers read (baseline: bare SQLite reads the "
                            "row in place)"),
        measure([largest] { readReceived(largest); }), measure([largest] { readRow(largest); }), QStringLiteral("-"));
    return 0;
}
