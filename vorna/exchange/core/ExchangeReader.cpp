#include "vorna/exchange/core/ExchangeReader.h"

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Statement.h"
#include "vorna/exchange/core/ReceivedChecks.h"
#include "vorna/exchange/core/ReceivedConnection.h"
#include "vorna/exchange/core/ReceivedCopy.h"

#include <QFileInfo>
#include <QUtf8StringView>

#include <sqlite3.h>

#include <optional>

namespace vorna::exchange {

namespace {

RuntimeError refused(const QString &path)
{
    return RuntimeError::of(err::NotADatabase, path);
}

// A column's value when it is of the kind expected (or has none). A text is taken only when its
// bytes are valid UTF-8, so that it is stored exactly as the file carries it.
QVariant checked(const Statement &row, int column, QMetaType::Type kind, const QString &path)
{
    QVariant value = row.column(column);
    if (value.isValid() && value.typeId() != kind)
        throw refused(path);
    if (kind == QMetaType::QString && value.isValid()) {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(row.handle(), column));
        if (!QUtf8StringView(bytes, sqlite3_column_bytes(row.handle(), column)).isValidUtf8())
            throw refused(path);
    }
    return value;
}

} // namespace

ExchangeFilm readExchangeFile(const QString &path, const QString &catalogue, qint64 maxBytes)
{
    LongWork work;
    // A file of any name: a link is followed to the regular file it names, and to nothing else.
    const ReceivedCopy copy(
        path, maxBytes, work, QFileInfo(catalogue).absolutePath(), catalogue, ChosenFile::Links::Follow);
    std::optional<ExchangeFilm> film;
    try {
        ReceivedConnection connection(copy.path(), path);
        sqlite3 *db = connection.handle();
        checkNothingComputed(db, path);
        checkIntegrity(db, path);
        checkFilmsTable(db, path);
        // The table's own order, whatever index the file carries.
        Statement row(db, "SELECT titulo, Front, back, Observaciones FROM main.Peliculas NOT INDEXED LIMIT 1");
        if (row.step())
            film = ExchangeFilm { checked(row, 0, QMetaType::QString, path),
                checked(row, 1, QMetaType::QByteArray, path), checked(row, 2, QMetaType::QByteArray, path),
                checked(row, 3, QMetaType::QString, path) };
    } catch (const RuntimeError &error) {
        throw receivedFailure(error, path);
    }
    if (!film)
        throw RuntimeError::of(err::NoCurrentRecord);
    return *film;
}

} // namespace vorna::exchange
