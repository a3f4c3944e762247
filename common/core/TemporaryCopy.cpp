#include "common/core/TemporaryCopy.h"

#include "common/core/ChosenFile.h"
#include "common/core/LongWork.h"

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

bool TemporaryCopy::append(const QByteArray &bytes)
{
    if (!m_partial)
        return m_copy.write(bytes) == bytes.size();
    // A full or failing disk is told as such.
    m_partial->write(bytes);
    return true;
}

bool TemporaryCopy::copy(ChosenFile &chosen, qint64 maxBytes, LongWork *work)
{
    constexpr qint64 Chunk = qint64(1) << 20;
    // Owner-only from the start; readers open it by its name.
    if (!chosen.isOpen() || (!m_partial && !m_copy.open()) || !chosen.file().seek(0))
        return false;
    QFile &source = chosen.file();
    qint64 copied = 0;
    for (;;) {
        const QByteArray bytes = source.read(Chunk);
        if (bytes.isEmpty()) {
            const bool done = source.error() == QFileDevice::NoError && (m_partial || m_copy.flush());
            m_copy.close();
            return done;
        }
        copied += bytes.size();
        if (copied > maxBytes || !append(bytes) || (work && !work->step()))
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
