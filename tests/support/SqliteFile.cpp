/*
 * Runs SQL on a database file through the SQLite library itself. Each function opens its own
 * connection, which closes as the function ends, by return or by exception, so no lock is held
 * between calls. Failures to open, prepare or execute reach the caller as std::runtime_error.
 */
#include "tests/support/SqliteFile.h"

#include <sqlite3.h>

#include <stdexcept>

namespace vorna::test {

namespace {

struct Connection
{
    Connection(const QString &path, int flags)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
        // Waits up to five seconds for a lock held by another connection before giving up with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 5000);
    }
    ~Connection() { sqlite3_close(db); }
    // Compiles the first statement of sql only. The caller must finalize the result before the
    // connection goes, since sqlite3_close refuses to close while a statement is open.
    sqlite3_stmt *prepare(const QString &sql) const
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        return stmt;
    }
    sqlite3 *db = nullptr;
};

} // namespace

QList<QVariantList> rowsOf(const QString &file, const QString &sql)
{
    // Read-write, so that a hot journal left by a killed program can be rolled back first.
    Connection connection(file, SQLITE_OPEN_READWRITE);
    sqlite3_stmt *stmt = connection.prepare(sql);
    QList<QVariantList> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL:
                row << QVariant();
                break;
            case SQLITE_INTEGER:
                // Always qlonglong, whatever the size of the number, so expected values in tests
                // need that type too.
                row << QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
                break;
            case SQLITE_BLOB: {
                const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, i));
                // SQLite gives a null pointer for a blob of no bytes; the "" makes it an empty
                // array and not a null one.
                row << QByteArray(data ? data : "", sqlite3_column_bytes(stmt, i));
                break;
            }
            // Text, and also floating-point values, which SQLite turns into text here: 1.5 arrives
            // as "1.5".
            default:
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
                break;
            }
        }
        rows << row;
    }
    sqlite3_finalize(stmt);
    return rows;
}

void execOn(const QString &file, const QString &sql)
{
    Connection connection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    char *message = nullptr;
    if (sqlite3_exec(connection.db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and freed before the throw.
        const std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

void execOn(const QString &file, const QString &sql, const QVariantList &parameters)
{
    Connection connection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_stmt *stmt = connection.prepare(sql);
    for (int i = 0; i < parameters.size(); ++i) {
        const QVariant &value = parameters[i];
        // Tests for invalid, not for null: a null QString is still a valid variant and is bound as
        // empty text.
        if (!value.isValid()) {
            sqlite3_bind_null(stmt, i + 1);
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            // Parameters are numbered from 1. SQLITE_TRANSIENT makes SQLite take its own copy,
            // needed because bytes is gone before the statement runs.
            sqlite3_bind_blob(stmt, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
            || value.typeId() == QMetaType::Bool) {
            sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
        } else {
            sqlite3_bind_text(stmt, i + 1, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
    }
    const int rc = sqlite3_step(stmt);
    // Finalized before the throw so that the connection can close; the error text belongs to the
    // connection and can still be read. A statement that returns a row does not end in SQLITE_DONE
    // and so throws as well.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(connection.db));
}

} // namespace vorna::test
