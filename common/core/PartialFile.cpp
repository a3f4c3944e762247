#include "common/core/PartialFile.h"

#include "common/core/ChosenFile.h"
#include "common/core/FolderSync.h"
#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace vorna {

namespace {

// Partial files are named "~vorna-", 16 hexadecimal digits, ".partial"; exchange files end in ".int".
const QString NamePrefix = QStringLiteral("~vorna-");
const QString NameSuffix = QStringLiteral(".partial");

// Creates path as a new file and holds it open, locked on POSIX; -1 when it cannot.
int createLocked(const QString &path)
{
#ifdef Q_OS_WIN
    // An open file cannot be removed on Windows: holding it open is the lock.
    return ::_wopen(reinterpret_cast<const wchar_t *>(path.utf16()),
        _O_RDWR | _O_BINARY | _O_CREAT | _O_EXCL | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    // A file system without these locks keeps the file unlocked, and no one removes it.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 ? stillNamed(fd, path) : errno != EWOULDBLOCK)
        return fd;
    // Another program's start-up took the file for abandoned between the two steps.
    ::close(fd);
    errno = EEXIST;
    return -1;
#endif
}

} // namespace

PartialFile::PartialFile(const QString &folder, QString target, int otherwise)
    : m_target(std::move(target))
    , m_otherwise(otherwise)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = NamePrefix
            + QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')) + NameSuffix;
        const QString path = inFolder(folder, name);
        m_fd = createLocked(path);
        if (m_fd >= 0) {
            m_path = path;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw RuntimeError::ofSystem(errno, folder, otherwise);
}

PartialFile::~PartialFile()
{
    // Removed while still locked, so that no one else takes it for abandoned meanwhile.
    if (!m_committed)
        QFile::remove(m_path);
    ::close(m_fd);
}

RuntimeError PartialFile::failure(int error) const
{
    return RuntimeError::ofSystem(error, m_target.isEmpty() ? m_path : m_target, m_otherwise);
}

void PartialFile::copyFrom(const QString &source)
{
    ChosenFile chosen(source, ChosenFile::NoCap);
    chosen.raiseIfRefused();
    QFile &from = chosen.file();
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(1 << 16);
        if (chunk.isEmpty())
            throw RuntimeError::of(err::PathFileAccess, source);
        write(chunk);
    }
}

void PartialFile::write(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
#ifdef Q_OS_WIN
        const int written = ::_write(m_fd, data, unsigned(qMin<qsizetype>(left, 1 << 30)));
#else
        const ssize_t written = ::write(m_fd, data, size_t(left));
#endif
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw failure(written < 0 ? errno : ENOSPC);
        data += written;
        left -= written;
    }
}

void PartialFile::commit(const QString &target)
{
    m_target = target;
#ifdef Q_OS_WIN
    if (::_commit(m_fd) != 0)
        throw failure(errno);
    // An open file cannot be renamed over another on Windows; the lock is given up first.
    ::_close(m_fd);
    m_fd = -1;
    if (!QFile::remove(target) && QFileInfo::exists(target))
        throw failure(EACCES);
    if (!QFile::rename(m_path, target))
        throw failure(EACCES);
#else
    // Every writer's bytes reach the disk through this descriptor's sync, the engine's included.
    if (::fsync(m_fd) != 0)
        throw failure(errno);
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) != 0)
        throw failure(errno);
#endif
    m_committed = true;
    // The rename itself survives a power loss only once the folder is synced.
    if (const int error = syncFolder(QFileInfo(target).absolutePath()))
        throw failure(error);
}

void replaceFile(const QString &path, const QByteArray &bytes, int otherwise)
{
    // A folder of the user's choice is swept here, as the program folder is at start-up.
    removeAbandonedPartialFiles(QFileInfo(path).absolutePath());
    replaceFileInSweptFolder(path, bytes, otherwise);
}

void replaceFileInSweptFolder(const QString &path, const QByteArray &bytes, int otherwise)
{
    const QFileInfo info(path);
    std::optional<PartialFile> partial;
    try {
        partial.emplace(info.absolutePath(), path, otherwise);
    } catch (const RuntimeError &error) {
        throw RuntimeError::of(error.number(), path);
    }
    if (info.exists())
        QFile::setPermissions(partial->path(), info.permissions());
    partial->write(bytes);
    partial->commit();
}

void removeAbandonedPartialFiles(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({ NamePrefix + QStringLiteral("*") + NameSuffix },
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QString path = inFolder(folder, name);
#ifdef Q_OS_WIN
        // Fails while its writer holds it open.
        QFile::remove(path);
#else
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && stillNamed(fd, path))
            ::unlink(QFile::encodeName(path).constData());
        ::close(fd);
#endif
    }
}

} // namespace vorna
