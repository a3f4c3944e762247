#include "vorna/catalogue/KeyIndex.h"

#include "common/RuntimeError.h"
#include "vorna/catalogue/Statement.h"

#include <sqlite3.h>

namespace vorna {

void keepKeyIndex(const QString &path)
{
    // A bare connection with no wait for locks: a file another program is writing is passed by
    // at once, and start-up then reports it as it always has.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        try {
            Statement present(db, "SELECT 1 FROM main.sqlite_schema WHERE type = 'index' AND name = ?1");
            present.bind(1, QString::fromLatin1(KeyIndexName));
            if (!present.step())
                sqlite3_exec(db,
                    (QByteArray("CREATE INDEX IF NOT EXISTS main.") + KeyIndexName + " ON Peliculas (Clave)")
                        .constData(),
                    nullptr, nullptr, nullptr);
        } catch (const RuntimeError &) { }
    }
    sqlite3_close(db);
}

} // namespace vorna
