#include "vorna/catalogue/engine/EngineError.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace vorna {

namespace {

// After a full or failing disk the engine leaves what the failed write put into the file there,
// with a hot journal, until the next read of the file rolls it back. That read is made at once, so
// that the file is back to its size and the journal gone before anyone is told; a transaction
// still open is the caller's to roll back, which ends here again.
void rollBackFailedWrite(sqlite3 *db, int resultCode)
{
    const int primary = resultCode & 0xff;
    if (db && (primary == SQLITE_FULL || primary == SQLITE_IOERR) && sqlite3_get_autocommit(db))
        sqlite3_exec(db, "PRAGMA main.user_version", nullptr, nullptr, nullptr);
}

} // namespace

RuntimeError engineError(sqlite3 *db, int resultCode)
{
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode));
    const int extended = db ? sqlite3_extended_errcode(db) : resultCode;
    rollBackFailedWrite(db, resultCode);
    auto after = [&message](const QString &prefix) {
        const qsizetype at = message.indexOf(prefix);
        return at < 0 ? QString() : message.mid(at + prefix.size()).trimmed();
    };

    switch (resultCode & 0xff) {
    case SQLITE_CONSTRAINT:
        if (extended == SQLITE_CONSTRAINT_CHECK) {
            // Length checks are named "<column>_length" in the schema.
            const QString name = after(QStringLiteral("CHECK constraint failed:"));
            if (name.endsWith(QLatin1String("_length")))
                return RuntimeError::of(err::FieldTooSmall, name.chopped(7));
        }
        if (extended == SQLITE_CONSTRAINT_NOTNULL)
            return RuntimeError::of(err::NotNull, after(QStringLiteral("NOT NULL constraint failed:")));
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return RuntimeError::of(err::RecordLocked);
    case SQLITE_READONLY:
        return RuntimeError::of(err::ReadOnlyObject);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return RuntimeError::of(err::NotADatabase, QString::fromUtf8(db ? sqlite3_db_filename(db, "main") : ""));
    case SQLITE_FULL:
        return RuntimeError::of(err::EngineDiskFull);
    case SQLITE_IOERR:
        return RuntimeError::of(err::EngineDiskError);
    case SQLITE_ERROR:
        if (message.startsWith(QLatin1String("no such table:")))
            return RuntimeError::of(err::TableNotFound, after(QStringLiteral("no such table:")));
        if (message.startsWith(QLatin1String("no such column:")))
            return RuntimeError::of(err::TooFewParameters, after(QStringLiteral("no such column:")));
        if (message.contains(QLatin1String("syntax error")))
            return RuntimeError::of(err::SyntaxError, message);
        break;
    default:
        break;
    }
    return RuntimeError::of(err::Reserved, message);
}

} // namespace vorna
