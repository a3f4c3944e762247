#include "vorna/exchange/ReceivedCopy.h"

#include "common/RuntimeError.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vorna::exchange {

namespace {

// The first 16 bytes of every database file of the engine.
constexpr char FileHeader[16] = "SQLite format 3";

// The chosen file opened for reading, closed with its owner; -1 when it cannot be opened.
class Descriptor
{
public:
    explicit Descriptor(const QString &path)
    {
#ifdef Q_OS_WIN
        m_fd = ::_wopen(reinterpret_cast<const wchar_t *>(path.utf16()), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
        // A pipe or a device does not hold the open, and a link at the path is not followed.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
#endif
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int fd() const
    {
        return m_fd;
    }

    // True when the open file is a regular file of at most maxBytes.
    bool isRegularWithin(qint64 maxBytes) const
    {
#ifdef Q_OS_WIN
        struct _stat64 status;
        return ::_fstat64(m_fd, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG && status.st_size <= maxBytes;
#else
        struct stat status;
        return ::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maxBytes;
#endif
    }

private:
    int m_fd = -1;
};

// Copies at most maxBytes from source into target; false when the source holds more, fails or
// does not start with the header.
bool copyWithin(QFile &source, QFile &target, qint64 maxBytes)
{
    constexpr qint64 Chunk = qint64(1) << 20;
    qint64 copied = 0;
    for (;;) {
        const QByteArray bytes = source.read(Chunk);
        if (bytes.isEmpty())
            return source.error() == QFileDevice::NoError && copied >= qint64(sizeof FileHeader);
        if (copied == 0 && !bytes.startsWith(QByteArray(FileHeader, sizeof FileHeader)))
            return false;
        copied += bytes.size();
        if (copied > maxBytes || target.write(bytes) != bytes.size())
            return false;
    }
}

} // namespace

ReceivedCopy::ReceivedCopy(const QString &path, qint64 maxBytes)
    : m_copy(QDir::tempPath() + QStringLiteral("/vorna-received-XXXXXX"))
{
    const Descriptor chosen(path);
    if (chosen.fd() < 0 || !chosen.isRegularWithin(maxBytes))
        throw RuntimeError::of(err::NotADatabase, path);
    QFile source;
    // The file may still grow after the check: the copy stops at the cap all the same.
    if (!source.open(chosen.fd(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)
        || !m_copy.open() || !copyWithin(source, m_copy, maxBytes) || !m_copy.flush())
        throw RuntimeError::of(err::NotADatabase, path);
    // Owner-only from the start; the reader opens it by its name.
    m_copy.close();
}

void ReceivedCopy::forgetName()
{
#ifndef Q_OS_WIN
    if (QFile::remove(m_copy.fileName()))
        m_copy.setAutoRemove(false);
#endif
}

} // namespace vorna::exchange
