#include "common/core/ChosenFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vorna {

namespace {

int openOnce(const QString &path, ChosenFile::Links links)
{
#ifdef Q_OS_WIN
    Q_UNUSED(links);
    return ::_wopen(reinterpret_cast<const wchar_t *>(path.utf16()), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    // A pipe or a device does not hold the open; neither becomes the program's terminal.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == ChosenFile::Links::Refuse)
        flags |= O_NOFOLLOW;
    return ::open(QFile::encodeName(path).constData(), flags);
#endif
}

// The regular file's length, or -1 for anything else.
qint64 regularLength(int fd)
{
#ifdef Q_OS_WIN
    struct _stat64 status;
    return ::_fstat64(fd, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG ? status.st_size : -1;
#else
    struct stat status;
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? qint64(status.st_size) : -1;
#endif
}

} // namespace

ChosenFile::ChosenFile(const QString &path, qint64 maxBytes, Links links)
    : m_path(path)
{
    if (path.isEmpty())
        return;
    m_fd = openOnce(path, links);
    if (m_fd < 0) {
        // A refused link is no regular file; a folder opened for reading fails on some systems.
        if (errno == ELOOP || errno == EISDIR)
            m_refusal = Refusal::NotRegular;
        else
            m_refusal = errno == ENOENT || errno == ENOTDIR ? Refusal::Missing : Refusal::Unreadable;
        return;
    }
    m_size = regularLength(m_fd);
    if (m_size < 0)
        m_refusal = Refusal::NotRegular;
    else if (m_size > maxBytes)
        m_refusal = Refusal::TooLarge;
    else if (!m_file.open(m_fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        m_refusal = Refusal::Unreadable;
    else
        m_refusal = Refusal::None;
}

ChosenFile::~ChosenFile()
{
    m_file.close();
    if (m_fd >= 0)
        ::close(m_fd);
}

void ChosenFile::raiseIfRefused(int unusable) const
{
    switch (m_refusal) {
    case Refusal::None:
        return;
    case Refusal::Missing:
        throw RuntimeError::of(err::FileNotFound, m_path);
    case Refusal::Unreadable:
        throw RuntimeError::of(err::PermissionDenied, m_path);
    case Refusal::NotRegular:
    case Refusal::TooLarge:
        throw RuntimeError::of(unusable, m_path);
    }
}

QByteArray ChosenFile::readAll(int unusable)
{
    raiseIfRefused(unusable);
    m_file.seek(0);
    // Exactly the length it had when opened, which passed the cap, however it changed since.
    QByteArray bytes(qsizetype(m_size), Qt::Uninitialized);
    qint64 got = 0;
    while (got < m_size) {
        const qint64 read = m_file.read(bytes.data() + got, m_size - got);
        if (read <= 0)
            throw RuntimeError::of(err::DeviceIO, m_path);
        got += read;
    }
    return bytes;
}

QByteArray readChosenFile(const QString &path, qint64 maxBytes, int unusable)
{
    return ChosenFile(path, maxBytes).readAll(unusable);
}

} // namespace vorna
