#include "vorna/exchange/core/ReceivedCopy.h"

#include "common/core/ChosenFile.h"
#include "common/core/LongWork.h"
#include "common/core/RuntimeError.h"

namespace vorna::exchange {

namespace {

// The first 16 bytes of every database file of the engine.
constexpr char FileHeader[16] = "SQLite format 3";

} // namespace

ReceivedCopy::ReceivedCopy(const QString &path, qint64 maxBytes, LongWork &work, const QString &folder,
    const QString &shown, ChosenFile::Links links)
    : m_copy(folder, shown)
{
    ChosenFile chosen(path, maxBytes, links);
    chosen.raiseIfRefused(err::NotADatabase);
    const QByteArray header = chosen.file().read(sizeof FileHeader);
    if (chosen.file().error() != QFileDevice::NoError)
        throw RuntimeError::of(err::DeviceIO, path);
    // The file may still grow after the check: the copy stops at the size it had when opened.
    if (header != QByteArray(FileHeader, sizeof FileHeader) || !m_copy.copy(chosen, chosen.size(), &work)) {
        work.raiseIfCancelled();
        throw RuntimeError::of(err::NotADatabase, path);
    }
}

} // namespace vorna::exchange
