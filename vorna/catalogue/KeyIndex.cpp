#include "vorna/catalogue/KeyIndex.h"

#include "common/RuntimeError.h"
#include "vorna/catalogue/Database.h"
#include "vorna/catalogue/Statement.h"

#include <sqlite3.h>

namespace vorna {

void keepKeyIndex(const QString &path)
{
    try {
        const auto catalogue = Database::open(path);
        // A file another program is writing is not waited for.
        sqlite3_busy_handler(catalogue->handle(), nullptr, nullptr);
        {
            Statement present(
                catalogue->handle(), "SELECT 1 FROM main.sqlite_schema WHERE type = 'index' AND name = ?1");
            present.bind(1, QString::fromLatin1(KeyIndexName));
            if (present.step())
                return;
        }
        catalogue->exec(QByteArray("CREATE INDEX IF NOT EXISTS main.") + KeyIndexName + " ON Peliculas (Clave)");
    } catch (const RuntimeError &) { }
}

} // namespace vorna
