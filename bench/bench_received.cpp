// Received exchange files that were crafted to freeze the window or eat its memory (an index on a
// costly expression, a computed column over huge texts, a virtual table beside the films table),
// one whose check takes more steps than a received file is granted, and two real ones: each read
// by the program's reader, beside a baseline in the same run. For a refused file the baseline is
// the least that tells what the file holds, bare SQLite reading its schema; for a real file it is
// bare SQLite reading the film's row in place.
#include "bench/BenchSupport.h"
#include "common/core/RuntimeError.h"
#include "tests/support/HostileExchange.h"
#include "vorna/exchange/core/ExchangeReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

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

} // namespace

int main() // NOLINT(bugprone-exception-escape): a failed run throws to end the benchmark
{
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
