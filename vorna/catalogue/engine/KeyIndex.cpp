#include "vorna/catalogue/engine/KeyIndex.h"

#include <sqlite3.h>

namespace vorna {

void keepKeyIndex(const QString &path)
{
    // A bare connection with no wait for locks: a file another program is writing is passed by
    // at once, and start-up then reports it as it always has. An index already there costs a
    // look at the schema and takes no write lock.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, KeyIndexStatement, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace vorna
