#include "common/core/TemporaryCopy.h"

#include "common/core/ChosenFile.h"
#include "common/core/LongWork.h"
#include "common/core/RuntimeError.h"

#include <QDir>

namespace vorna {

TemporaryCopy::TemporaryCopy(const QString &prefix)
    : m_copy(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"))
{ }

TemporaryCopy::TemporaryCopy(const QString &folder, const QString &shown)
{
    m_partial.emplace(folder, shown);
    QFile::setPermissions(m_partial->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TemporaryCopy::append(const QByteArray &bytes)
{
    // A full or failing disk is told as such.
    if (m_partial)
        m_partial->write(bytes);
    else if (m_copy.write(bytes) != bytes.size())
        throw writeFailure();
}

RuntimeError TemporaryCopy::writeFailure() const
{
    return RuntimeError::of(m_copy.error() == QFileDevice::ResourceError ? err::DiskFull : err::DeviceIO, path());
}

bool TemporaryCopy::copy(ChosenFile &chosen, qint64 maxBytes, LongWork *work)
{
    constexpr qint64 Chunk = qint64(1) << 20;
    if (!chosen.isOpen())
        return false;
    // Owner-only from the start; readers open it by its name.
    if (!m_partial && !m_copy.open())
        throw RuntimeError::of(err::PathFileAccess, m_copy.fileTemplate());
    QFile &source = chosen.file();
    if (!source.seek(0))
        throw RuntimeError::of(err::DeviceIO, chosen.path());
    qint64 copied = 0;
    for (;;) {
        const QByteArray bytes = source.read(Chunk);
        if (bytes.isEmpty()) {
            if (source.error() != QFileDevice::NoError)
                throw RuntimeError::of(err::DeviceIO, chosen.path());
            if (!m_partial && !m_copy.flush())
                throw writeFailure();
            m_copy.close();
            return true;
        }
        copied += bytes.size();
        if (copied > maxBytes)
            return false;
        append(bytes);
        if (work && !work->step())
            return false;
    }
}

void TemporaryCopy::forgetName()
{
#ifndef Q_OS_WIN
    if (!m_partial && QFile::remove(m_copy.fileName()))
        m_copy.setAutoRemove(false);
#endif
}

} // namespace vorna
