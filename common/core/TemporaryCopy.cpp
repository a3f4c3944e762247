/*
 * Copies a chosen file into a partial file, chunk by chunk, so that size and cancellation are
 * checked along the way.
 */
#include "common/core/TemporaryCopy.h"

#include "common/core/ChosenFile.h"
#include "common/core/LongWork.h"
#include "common/core/RuntimeError.h"

namespace vorna {

TemporaryCopy::TemporaryCopy(const QString &folder, const QString &shown)
    : m_partial(folder, shown)
{
    // Owner-only from the start; readers open it by its name.
    QFile::setPermissions(m_partial.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool TemporaryCopy::copy(ChosenFile &chosen, qint64 maxBytes, LongWork *work)
{
    constexpr qint64 Chunk = qint64(1) << 20;
    if (!chosen.isOpen())
        return false;
    QFile &source = chosen.file();
    // Earlier reads may have moved the position.
    if (!source.seek(0))
        throw RuntimeError::of(err::DeviceIO, chosen.path());
    qint64 copied = 0;
    for (;;) {
        const QByteArray bytes = source.read(Chunk);
        // An empty read means either the end or a failure; only error() tells them apart.
        if (bytes.isEmpty()) {
            if (source.error() != QFileDevice::NoError)
                throw RuntimeError::of(err::DeviceIO, chosen.path());
            return true;
        }
        copied += bytes.size();
        // Checked before writing, so the copy never exceeds maxBytes: with a limit of 1.5 MiB, a
        // second full chunk is refused.
        if (copied > maxBytes)
            return false;
        // A full or failing disk is told as such.
        m_partial.write(bytes);
        // Cancellation also returns false; work->cancelled() tells it from a file that is too
        // large.
        if (work && !work->step())
            return false;
    }
}

} // namespace vorna
