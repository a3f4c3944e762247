#include "vorna/catalogue/engine/Database.h"

#include "vorna/catalogue/engine/EngineError.h"
#include "vorna/catalogue/engine/Statement.h"
#include "vorna/catalogue/engine/TextCompare.h"
#include "vorna/catalogue/engine/TitleKey.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace vorna {

namespace {

// How long a write waits for another program's lock before it fails, and how often it looks
// again: often enough to catch the moment between two of the other program's writes, which
// SQLite's own timeout, looking only every 100 ms after a while, can miss for seconds on end.
constexpr int BusyTimeoutMs = 5000;
constexpr int BusyPollMs = 2;

int waitForLock(void *, int tries)
{
    if (tries * BusyPollMs >= BusyTimeoutMs)
        return 0;
    sqlite3_sleep(BusyPollMs);
    return 1;
}

int collateText(void *, int aLength, const void *a, int bLength, const void *b)
{
    return compareText(static_cast<const char *>(a), aLength, static_cast<const char *>(b), bLength);
}

void likeFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // like(pattern, text), as SQLite calls it for "text LIKE pattern".
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    // The pattern is read once per statement and kept with it.
    auto *pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(context, 0));
    if (!pattern) {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        pattern = new LikePattern(QString::fromUtf8(bytes, sqlite3_value_bytes(argv[0])));
        sqlite3_set_auxdata(context, 0, pattern, [](void *p) { delete static_cast<LikePattern *>(p); });
        pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(context, 0));
        if (!pattern)
            return sqlite3_result_error_nomem(context);
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(context, pattern->matches(text, sqlite3_value_bytes(argv[1])) ? 1 : 0);
}

void titleKeyFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // title_key(text): no value for a text of blanks alone or none, which repeats no other.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray key = titleKey(QString::fromUtf8(bytes, sqlite3_value_bytes(argv[0]))).toUtf8();
    if (key.isEmpty())
        return sqlite3_result_null(context);
    sqlite3_result_text(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// An empty journal, or one whose header begins with a zero, which the engine takes for no journal
// at all, is what a program killed as it began a write leaves; it is no one's when no other
// program is writing, and is removed under the write lock, which keeps every writer out.
void removeIgnoredJournal(sqlite3 *db)
{
    const char *journal = sqlite3_filename_journal(sqlite3_db_filename(db, "main"));
    if (!journal)
        return;
    const QString path = QString::fromUtf8(journal);
    if (!isIgnoredJournal(path) || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    if (isIgnoredJournal(path))
        QFile::remove(path);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace

bool isIgnoredJournal(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return false;
    QFile file(path);
    return info.size() == 0 || (file.open(QIODevice::ReadOnly) && file.read(1) == QByteArray(1, '\0'));
}

int TableInfo::indexOf(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Database::registerTextFunctions(sqlite3 *db)
{
    // Without them titles would sort, match and repeat otherwise than the catalogue's order says.
    const auto registered = [db](int resultCode, const char *name) {
        if (resultCode != SQLITE_OK)
            throw RuntimeError::of(err::Reserved,
                QStringLiteral("no se puede registrar %1 (%2)")
                    .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errmsg(db))));
    };
    // Replacing NOCASE keeps the schema readable by tools that know only the built-in one.
    registered(sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, collateText), "NOCASE");
    registered(sqlite3_create_function(
                   db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr, nullptr),
        "like");
    registered(sqlite3_create_function(
                   db, "title_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, titleKeyFunction, nullptr, nullptr),
        "title_key");
}

std::shared_ptr<Database> Database::open(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw RuntimeError::of(err::DatabaseNotFound, path);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const RuntimeError error = engineError(db, rc);
        sqlite3_close(db);
        throw error;
    }
    std::shared_ptr<Database> database(new Database(db, path));
    sqlite3_extended_result_codes(db, 1);
    // Before the wait for locks is set: a writer at work keeps its journal.
    removeIgnoredJournal(db);
    sqlite3_busy_handler(db, waitForLock, nullptr);
    registerTextFunctions(db);
    // Reading the schema tells a database from a file of another kind; a file that another
    // program holds locked, or one on a failing medium, is no wrong kind of file.
    try {
        Statement probe(db, "SELECT count(*) FROM sqlite_schema");
        probe.step();
        database->m_version = database->currentVersion();
    } catch (const RuntimeError &error) {
        if (error.number() == err::RecordLocked || error.isStorageFailure())
            throw;
        throw RuntimeError::of(err::NotADatabase, path);
    }
    return database;
}

Database::~Database()
{
    sqlite3_close_v2(m_db);
}

void Database::exec(const QByteArray &sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw engineError(m_db, rc);
}

bool Database::inTransaction() const
{
    return !sqlite3_get_autocommit(m_db);
}

qint64 Database::currentVersion() const
{
    Statement version(m_db, "PRAGMA user_version");
    version.step();
    return version.columnInt64(0);
}

bool Database::replaced() const
{
    try {
        return currentVersion() != m_version;
    } catch (const RuntimeError &) {
        // The write that follows meets the same failure and tells it.
        return false;
    }
}

void Database::raiseIfReplaced() const
{
    if (replaced())
        throw RuntimeError::of(err::CatalogueReplaced);
}

const TableInfo &Database::table(const QString &name)
{
    const QString key = name.toLower();
    auto found = m_tables.constFind(key);
    if (found != m_tables.constEnd())
        return *found;

    // The table's own name and its columns in one statement: a file of the catalogue's engine is
    // opened for every exchange file, and each statement prepared costs as much as the write.
    TableInfo info;
    Statement columns(m_db,
        "SELECT s.name, c.name, c.type FROM sqlite_schema AS s, pragma_table_info(s.name) AS c "
        "WHERE s.type IN ('table', 'view') AND s.name = ?1 COLLATE NOCASE ORDER BY c.cid");
    columns.bind(1, name);
    while (columns.step()) {
        info.name = columns.column(0).toString();
        const QString type = columns.column(2).toString();
        info.columns.append(
            { columns.column(1).toString(), type.compare(QLatin1String("BOOLEAN"), Qt::CaseInsensitive) == 0 });
    }
    if (info.columns.isEmpty())
        throw RuntimeError::of(err::TableNotFound, name);
    return *m_tables.insert(key, info);
}

} // namespace vorna
