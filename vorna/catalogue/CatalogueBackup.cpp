#include "vorna/catalogue/CatalogueBackup.h"

#include "common/PartialFile.h"
#include "common/ProgramFolder.h"
#include "common/RuntimeError.h"
#include "vorna/catalogue/Database.h"
#include "vorna/catalogue/EngineError.h"
#include "vorna/catalogue/Statement.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <memory>

namespace vorna::backup {

namespace {

// How long a copy waits for another program's lock, as a write on the catalogue does.
constexpr int LockWaitMs = 5000;
constexpr int LockPollMs = 2;

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3 *)>;

Connection openConnection(const QByteArray &name, int flags)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    Connection connection(db, &sqlite3_close_v2);
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
    return connection;
}

// Copies every page of from's main database into to's in one step; the engine's result code.
int copyPages(sqlite3 *from, sqlite3 *to)
{
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return sqlite3_errcode(to);
    int rc = SQLITE_OK;
    for (int waited = 0; waited < LockWaitMs; waited += LockPollMs) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(LockPollMs);
    }
    const int finished = sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE ? finished : rc;
}

// A failure of the engine on the file being written: a full or failing disk names it.
RuntimeError writeFailure(sqlite3 *db, int rc, const QString &target)
{
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return RuntimeError::ofSystem(ENOSPC, target, err::PathFileAccess);
    case SQLITE_IOERR:
        return RuntimeError::ofSystem(EIO, target, err::PathFileAccess);
    default:
        return engineError(db, rc);
    }
}

} // namespace

QString backupFileName(const QDate &date)
{
    return QStringLiteral("peliculas-%1.mdb").arg(date.toString(Qt::ISODate));
}

QString keptCataloguePath(const QString &folder, const QDate &date)
{
    QString path = inFolder(folder, backupFileName(date));
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = inFolder(folder, QStringLiteral("peliculas-%1-%2.mdb").arg(date.toString(Qt::ISODate)).arg(n));
    return path;
}

void writeBackup(const QString &catalogue, const QString &target)
{
    const QString folder = QFileInfo(target).absolutePath();
    // A folder of the user's choice is swept as the program folder is at start-up.
    removeAbandonedPartialFiles(folder);
    PartialFile partial(folder, target);
    {
        const std::shared_ptr<Database> source = Database::open(catalogue);
        const Connection copy = openConnection(QFile::encodeName(partial.path()), SQLITE_OPEN_READWRITE);
        sqlite3 *db = copy.get();
        // Discarded whole on failure and synced once before it is put in place: no journal on disk.
        if (const int rc
            = sqlite3_exec(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
            rc != SQLITE_OK)
            throw writeFailure(db, rc, target);
        if (const int rc = copyPages(source->handle(), db); rc != SQLITE_OK)
            throw writeFailure(db, rc, target);
        Statement integrity(db, "PRAGMA integrity_check");
        if (!integrity.step() || integrity.column(0).toString() != QLatin1String("ok"))
            throw RuntimeError::of(err::NotADatabase, target);
    }
    partial.commit();
}

void restoreInto(const QString &from, const QString &catalogue)
{
    QUrl source = QUrl::fromLocalFile(QFileInfo(from).absoluteFilePath());
    source.setQuery(QStringLiteral("mode=ro&immutable=1"));
    const Connection copy = openConnection(source.toEncoded(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    const std::shared_ptr<Database> target = Database::open(catalogue);
    if (const int rc = copyPages(copy.get(), target->handle()); rc != SQLITE_OK)
        throw engineError(target->handle(), rc);
}

} // namespace vorna::backup
