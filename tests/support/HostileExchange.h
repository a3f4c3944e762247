#pragma once

// Exchange files crafted against their reader by editing the schema directly, as someone who
// wants to freeze the window or eat its memory would: each takes a real exchange file (a copy of
// the template with its film) and adds one thing beside the films table. Bare SQLite only, so that
// the tests and the benchmarks make the same files.

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace vorna::hostile {

// Runs statements on the file with the schema writable, then lets the file go.
inline void editSchema(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    char *message = nullptr;
    const int opened = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const int rc
        = opened == SQLITE_OK ? sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) : opened;
    const std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(text);
}

// A side table of rows whose index is on an expression that costs about a second a row: the
// index is built on the cheap expression and then given a costly one of the same value, so the
// file's own check finds it consistent after evaluating it for every row.
inline void addIndexBomb(const QString &file, int rows)
{
    QString costly = QStringLiteral("printf('%.*c', 30000000 + x, 'a')");
    for (const char *step : { "'a', 'b'", "'b', 'c'", "'c', 'd'", "'d', 'e'" })
        costly = QStringLiteral("replace(%1, %2)").arg(costly, QLatin1String(step));
    editSchema(file,
        QStringLiteral("CREATE TABLE Registro (x INTEGER);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Registro SELECT i FROM n;"
                       "CREATE INDEX Registro_bomba ON Registro ((x + 0));"
                       "PRAGMA writable_schema = ON;"
                       "UPDATE sqlite_schema SET sql = 'CREATE INDEX Registro_bomba ON Registro "
                       "((x + 0 * length(%2)))' WHERE name = 'Registro_bomba';")
            .arg(rows)
            .arg(QString(costly).replace(QLatin1String("'"), QLatin1String("''"))));
}

// A side table with a computed column that nests max() over 32 texts of 60 MB each: about 2 GB
// held at once for its one row when the column is computed.
inline void addMemoryBomb(const QString &file)
{
    QStringList groups;
    for (int group = 0; group < 4; ++group) {
        QStringList texts;
        for (int text = 0; text < 8; ++text)
            texts << QStringLiteral("printf('%.*c', 60000000 + x + %1, 'a')").arg(group * 8 + text);
        groups << QStringLiteral("max(%1)").arg(texts.join(QLatin1String(", ")));
    }
    const QString costly = QStringLiteral("max(%1)").arg(groups.join(QLatin1String(", ")));
    editSchema(file,
        QStringLiteral("CREATE TABLE Extra (x INTEGER, y TEXT AS (x) NOT NULL);"
                       "INSERT INTO Extra (x) VALUES (1);"
                       "PRAGMA writable_schema = ON;"
                       "UPDATE sqlite_schema SET sql = 'CREATE TABLE Extra (x INTEGER, y TEXT AS "
                       "(%1) NOT NULL)' WHERE name = 'Extra';")
            .arg(QString(costly).replace(QLatin1String("'"), QLatin1String("''"))));
}

// A virtual table beside the real films table.
inline void addVirtualTable(const QString &file)
{
    editSchema(file,
        QStringLiteral("CREATE VIRTUAL TABLE Indice USING fts5(titulo);"
                       "INSERT INTO Indice VALUES ('Alien')"));
}

} // namespace vorna::hostile
