#include "vorna/catalogue/engine/CatalogueBackup.h"

#include "common/core/LongWork.h"
#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/CatalogueSchema.h"
#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/engine/EngineError.h"
#include "vorna/catalogue/engine/KeyIndex.h"
#include "vorna/catalogue/engine/Statement.h"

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

// Pages copied in one step of watched work: 1 MB of the catalogue's 4 KB pages; every so many
// steps what was written goes to the disk.
constexpr int PagesPerStep = 256;
constexpr int StepsPerSync = 32;

// Waits until what the engine has written of the database is on the disk, so that the sync that
// ends a long copy has little left to do and the window does not wait for all of it at once.
void syncWritten(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods)
        file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
}

// Copies every page of from's main database into to's, in one write transaction on to; the
// engine's result code. Watched work copies a batch of pages a step, and a cancel rolls the
// transaction back.
int copyPages(sqlite3 *from, sqlite3 *to, LongWork *work = nullptr)
{
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return sqlite3_errcode(to);
    int rc = SQLITE_OK;
    for (int waited = 0, steps = 0; waited < LockWaitMs;) {
        rc = sqlite3_backup_step(backup, work ? PagesPerStep : -1);
        if (rc == SQLITE_OK && work && ++steps % StepsPerSync == 0)
            syncWritten(to);
        if (rc == SQLITE_OK && work && !work->step())
            rc = SQLITE_INTERRUPT;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            sqlite3_sleep(LockPollMs);
            waited += LockPollMs;
        } else if (rc != SQLITE_OK) {
            break;
        }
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

// Runs statements on a file being written; a failure as writeFailure tells it.
void execOn(sqlite3 *db, const QByteArray &sql, const QString &target)
{
    if (const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
        throw writeFailure(db, rc, target);
}

// The engine's own check of a whole file, with every constraint of its schema on.
bool wholeFile(sqlite3 *db)
{
    Statement integrity(db, "PRAGMA integrity_check");
    return integrity.step() && integrity.column(0).toString() == QLatin1String("ok");
}

// Replaces the whole content of the catalogue file by that of the database file from, through
// the engine's own write transaction on the catalogue, so that a failure or a kill leaves the
// catalogue as it was and other programs that have it open see the new content.
void restoreInto(const QString &from, Database &catalogue, LongWork &work)
{
    QUrl source = QUrl::fromLocalFile(QFileInfo(from).absoluteFilePath());
    source.setQuery(QStringLiteral("mode=ro&immutable=1"));
    const Connection copy = openConnection(source.toEncoded(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (const int rc = copyPages(copy.get(), catalogue.handle(), &work); rc != SQLITE_OK) {
        work.raiseIfCancelled();
        throw engineError(catalogue.handle(), rc);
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
        execOn(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF", target);
        if (const int rc = copyPages(source->handle(), db); rc != SQLITE_OK)
            throw writeFailure(db, rc, target);
        if (!wholeFile(db))
            throw RuntimeError::of(err::NotADatabase, target);
    }
    partial.commit();
}

RestoredCatalogue::RestoredCatalogue(
    const QString &catalogue, const QString &shown, const std::function<void(sqlite3 *)> &fill, LongWork &work)
    : m_catalogue(catalogue)
    , m_file(QFileInfo(catalogue).absolutePath(), catalogue)
{
    try {
        const Connection built = openConnection(QFile::encodeName(m_file.path()), SQLITE_OPEN_READWRITE);
        sqlite3 *db = built.get();
        sqlite3_progress_handler(db, LongWork::EngineStepInstructions, LongWork::engineProgress, &work);
        // Discarded whole on failure: no journal on disk, no sync before it is used.
        execOn(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; BEGIN", m_catalogue);
        execOn(db, catalogueSchema(), m_catalogue);
        // The engine moves the table's count of keys up to each key stored.
        fill(db);
        execOn(db, KeyIndexStatement, m_catalogue);
        execOn(db, "COMMIT", m_catalogue);
        if (!wholeFile(db))
            throw RuntimeError::of(err::NotADatabase, shown);
    } catch (const RuntimeError &error) {
        work.raiseIfCancelled();
        if (error.isStorageFailure())
            throw;
        throw RuntimeError::of(err::NotADatabase, shown);
    }
}

void RestoredCatalogue::replace(LongWork &work)
{
    const std::shared_ptr<Database> target = Database::open(m_catalogue);
    qint64 version = 0;
    {
        Statement current(target->handle(), "PRAGMA user_version");
        current.step();
        version = current.columnInt64(0);
    }
    {
        const Connection built = openConnection(QFile::encodeName(m_file.path()), SQLITE_OPEN_READWRITE);
        // The mark is a 32-bit number: past its largest it starts again from the smallest. The
        // file is only read from, never synced, and has no journal on disk that a kill could leave.
        execOn(built.get(),
            "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA user_version = "
                + QByteArray::number(qint32(quint32(version) + 1)),
            m_catalogue);
    }
    restoreInto(m_file.path(), *target, work);
}

} // namespace vorna::backup
