#include "vorna/exchange/ExchangeReader.h"

#include "common/RuntimeError.h"
#include "vorna/catalogue/Statement.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace vorna::exchange {

namespace {

// The first 16 bytes of every database file of the engine.
constexpr char FileHeader[16] = "SQLite format 3";

// A connection of its own, closed with its owner. None of the catalogue's functions is registered
// on it and it attaches nothing.
class ReadOnlyConnection
{
public:
    explicit ReadOnlyConnection(const QString &path);

    sqlite3 *handle() const { return m_db.get(); }

private:
    // Closed also when the constructor fails half-way.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> m_db{nullptr, &sqlite3_close_v2};
};

RuntimeError refused(const QString &path)
{
    return RuntimeError::of(err::NotADatabase, path);
}

// A file URI that the engine opens read-only without locking it or looking for a journal or a
// write-ahead log beside it.
QByteArray immutableUri(const QString &path)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=ro&immutable=1"));
    return url.toEncoded();
}

ReadOnlyConnection::ReadOnlyConnection(const QString &path)
{
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE;
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(immutableUri(path).constData(), &db, flags, nullptr);
    m_db.reset(db);
    if (opened != SQLITE_OK)
        throw refused(path);

    // No statement has run yet: the schema is first read under these settings.
    struct Setting
    {
        int option;
        int value;
    };
    const Setting settings[] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
        {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
        {SQLITE_DBCONFIG_DQS_DML, 0},
        {SQLITE_DBCONFIG_DQS_DDL, 0},
    };
    for (const Setting &setting : settings)
        if (sqlite3_db_config(db, setting.option, setting.value, nullptr) != SQLITE_OK)
            throw refused(path);

    const std::pair<int, int> limits[] = {
        {SQLITE_LIMIT_LENGTH, MaxExchangeValueBytes},
        {SQLITE_LIMIT_SQL_LENGTH, 100000},
        {SQLITE_LIMIT_COLUMN, 200},
        {SQLITE_LIMIT_EXPR_DEPTH, 50},
        {SQLITE_LIMIT_COMPOUND_SELECT, 2},
        {SQLITE_LIMIT_VDBE_OP, 50000},
        {SQLITE_LIMIT_FUNCTION_ARG, 8},
        {SQLITE_LIMIT_ATTACHED, 0},
        {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 100},
        {SQLITE_LIMIT_VARIABLE_NUMBER, 10},
        {SQLITE_LIMIT_TRIGGER_DEPTH, 1},
        {SQLITE_LIMIT_WORKER_THREADS, 0},
    };
    for (const auto &[limit, value] : limits)
        sqlite3_limit(db, limit, value);
}

void checkHeaderAndSize(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > MaxExchangeFileBytes)
        throw refused(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(sizeof FileHeader) != QByteArray(FileHeader, sizeof FileHeader))
        throw refused(path);
}

// The films table must be a table with pages of its own; the file may hold no view or trigger.
void checkMakeUp(sqlite3 *db, const QString &path)
{
    Statement schema(db, "SELECT type, name, rootpage FROM main.sqlite_schema");
    int filmTables = 0;
    while (schema.step()) {
        const QString type = schema.column(0).toString();
        if (type == QLatin1String("view") || type == QLatin1String("trigger"))
            throw refused(path);
        if (schema.column(1).toString().compare(FilmsTable, Qt::CaseInsensitive) != 0)
            continue;
        if (type != QLatin1String("table") || schema.columnInt64(2) <= 0)
            throw refused(path);
        ++filmTables;
    }
    if (filmTables != 1)
        throw refused(path);
}

// A column's value when it is of the kind expected (or has none).
QVariant checked(const Statement &row, int column, QMetaType::Type kind, const QString &path)
{
    QVariant value = row.column(column);
    if (value.isValid() && value.typeId() != kind)
        throw refused(path);
    return value;
}

} // namespace

ExchangeFilm readExchangeFile(const QString &path)
{
    checkHeaderAndSize(path);
    ReadOnlyConnection connection(path);
    sqlite3 *db = connection.handle();
    std::optional<ExchangeFilm> film;
    try {
        Statement(db, "PRAGMA cell_size_check = ON").step();
        Statement(db, "PRAGMA mmap_size = 0").step();
        Statement integrity(db, "PRAGMA integrity_check");
        if (!integrity.step() || integrity.column(0).toString() != QLatin1String("ok"))
            throw refused(path);
        checkMakeUp(db, path);
        // The table's own order, whatever index the file carries.
        Statement row(db, "SELECT titulo, Front, back, Observaciones FROM main.Peliculas NOT INDEXED LIMIT 1");
        if (row.step())
            film
                = ExchangeFilm{checked(row, 0, QMetaType::QString, path), checked(row, 1, QMetaType::QByteArray, path),
                               checked(row, 2, QMetaType::QByteArray, path), checked(row, 3, QMetaType::QString, path)};
    } catch (const RuntimeError &) {
        throw refused(path);
    }
    if (!film)
        throw RuntimeError::of(err::NoCurrentRecord);
    return *film;
}

} // namespace vorna::exchange
