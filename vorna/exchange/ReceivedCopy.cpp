#include "vorna/exchange/ReceivedCopy.h"

#include "common/ChosenFile.h"
#include "common/LongWork.h"
#include "common/RuntimeError.h"

#include <QDir>
#include <QFile>

namespace vorna::exchange {

namespace {

// The first 16 bytes of every database file of the engine.
constexpr char FileHeader[16] = "SQLite format 3";

// Copies at most maxBytes from source into target, a step of the work for each piece; false when
// the source holds more, fails or does not start with the header, or the work is cancelled.
bool copyWithin(QFile &source, QFile &target, qint64 maxBytes, LongWork &work)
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
        if (copied > maxBytes || target.write(bytes) != bytes.size() || !work.step())
            return false;
    }
}

} // namespace

ReceivedCopy::ReceivedCopy(const QString &path, qint64 maxBytes, LongWork &&work)
    : ReceivedCopy(path, maxBytes, work)
{ }

ReceivedCopy::ReceivedCopy(const QString &path, qint64 maxBytes, LongWork &work)
    : m_copy(QDir::tempPath() + QStringLiteral("/vorna-received-XXXXXX"))
{
    // A link at the path is not followed.
    ChosenFile chosen(path, maxBytes, ChosenFile::Links::Refuse);
    // The file may still grow after the check: the copy stops at the cap all the same.
    if (!chosen.isOpen() || !m_copy.open() || !copyWithin(chosen.file(), m_copy, maxBytes, work) || !m_copy.flush()) {
        work.raiseIfCancelled();
        throw RuntimeError::of(err::NotADatabase, path);
    }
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
