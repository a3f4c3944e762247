/*
 * Compiles one SQL text and carries its values in and its rows out between SQLite and Qt types.
 * Parameters are bound first, each step then makes one row current, and the column readers look at
 * that row alone. A reset comes before new values are bound for another run, since SQLite refuses
 * to bind while a run is under way.
 */
#include "vorna/catalogue/engine/Statement.h"

#include "vorna/catalogue/engine/EngineError.h"

#include <sqlite3.h>

namespace vorna {

Statement::Statement(sqlite3 *db, const QByteArray &sql)
    : m_db(db)
{
    const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, nullptr);
    // A throw here skips the destructor, but nothing leaks: SQLite leaves the handle null when
    // preparing fails.
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bindText(int index, QByteArrayView utf8)
{
    // A null pointer would bind no value.
    const int rc = sqlite3_bind_text64(
        m_stmt, index, utf8.isEmpty() ? "" : utf8.data(), sqlite3_uint64(utf8.size()), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        throw engineError(m_db, rc);
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // Integers of each width go in as 64 bits, so column() gives them back as qlonglong
            // whatever type was bound.
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            // This copy dies at the end of the case, before the statement runs, so
            // SQLITE_TRANSIENT makes SQLite take its own.
            const QByteArray bytes = value.toByteArray();
            // Zero bytes stay a blob of length 0, distinct from NULL.
            rc = bytes.isEmpty()
                ? sqlite3_bind_zeroblob(m_stmt, index, 0)
                : sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(
                m_stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw engineError(m_db, rc);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement's own error code, which sqlite3_reset also reports.
    const int error = sqlite3_reset(m_stmt);
    throw engineError(m_db, error != SQLITE_OK ? error : rc);
}

void Statement::reset()
{
    // The result is not checked: it repeats the error of the last step, which step() has already
    // raised.
    sqlite3_reset(m_stmt);
    // sqlite3_reset keeps the bindings; clearing them drops pointers lent through bindText, and a
    // parameter left unbound next time is NULL, not the previous run's value.
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QVariant Statement::column(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT: {
        // The text is fetched before its size, as fetching may convert it to UTF-8 and change the
        // byte count.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, index)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, index));
        const int size = sqlite3_column_bytes(m_stmt, index);
        // SQLite returns a null pointer for an empty blob; the literal gives an empty array that
        // is not null.
        return QVariant(size > 0 ? QByteArray(data, size) : QByteArray(""));
    }
    default:
        return QVariant();
    }
}

qint64 Statement::columnInt64(int index) const
{
    // NULL reads as 0 here; column() tells the two apart.
    return sqlite3_column_int64(m_stmt, index);
}

bool Statement::isText(int index) const
{
    return sqlite3_column_type(m_stmt, index) == SQLITE_TEXT;
}

QByteArrayView Statement::text(int index) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, index));
}

} // namespace vorna
