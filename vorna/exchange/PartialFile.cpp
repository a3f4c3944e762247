#include "vorna/exchange/PartialFile.h"

#include "common/ProgramFolder.h"
#include "common/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace vorna::exchange {

namespace {

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Waits until the file's bytes are on the disk.
bool syncToDisk(const QString &path)
{
#ifdef Q_OS_WIN
    const int fd = _wopen(reinterpret_cast<const wchar_t *>(path.utf16()), _O_RDWR | _O_BINARY);
    if (fd < 0)
        return false;
    const bool synced = _commit(fd) == 0;
    _close(fd);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
#endif
    return synced;
}

// Partial files are named "~vorna-", 16 hexadecimal digits, ".partial"; exchange files end in ".int".
const QString NamePrefix = QStringLiteral("~vorna-");
const QString NameSuffix = QStringLiteral(".partial");

#ifndef Q_OS_WIN
// True when the open file fd is still the one named path.
bool stillNamed(int fd, const QString &path)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}
#endif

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

PartialFile::PartialFile(const QString &folder)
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
    throw RuntimeError::of(err::PathFileAccess, folder);
}

PartialFile::~PartialFile()
{
    // Removed while still locked, so that no one else takes it for abandoned meanwhile.
    if (!m_committed)
        QFile::remove(m_path);
    ::close(m_fd);
}

void PartialFile::copyFrom(const QString &source)
{
    if (!QFileInfo(source).isFile())
        throw RuntimeError::of(err::FileNotFound, source);
    std::error_code error;
    std::filesystem::copy_file(fsPath(source), fsPath(m_path), std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error)
        throw RuntimeError::of(err::PathFileAccess, source);
}

void PartialFile::commit(const QString &target)
{
    if (!syncToDisk(m_path))
        throw RuntimeError::of(err::PathFileAccess, target);
    std::error_code error;
    std::filesystem::rename(fsPath(m_path), fsPath(target), error);
    if (error)
        throw RuntimeError::of(err::PathFileAccess, target);
    m_committed = true;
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

} // namespace vorna::exchange
