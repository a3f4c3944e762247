/*
 * Fetches a body into memory through the window's Inet, and only then opens the target, so a
 * failed transfer leaves the folder untouched.
 */
#include "common/DescargaFichero.h"

#include "common/Inet.h"
#include "common/ProgramFolder.h"
#include "common/RuntimeError.h"

#include <QSaveFile>

namespace vorna {

namespace {

void writeWhole(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and renames it in commit(), so a short write leaves an
    // older file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw RuntimeError::of(err::PathFileAccess, path);
}

} // namespace

bool Descarga_Fichero(Inet &Inet1, const QString &URL, const QString &folder,
    const std::function<void()> &reportFailure, const TransferLimits &limits)
{
    if (Inet1.StillExecuting())
        return false;
    try {
        const QByteArray body = Inet1.OpenURL(URL, limits);
        // A URL ending in films/update.upd gives update.upd; one ending in a slash gives no name
        // and fails.
        const qsizetype slash = URL.lastIndexOf(QLatin1Char('/'));
        const QString name = slash < 0 ? QString() : URL.mid(slash + 1);
        if (name.isEmpty())
            throw RuntimeError::of(err::PathFileAccess, URL);
        writeWhole(inFolder(folder, name), body);
        return true;
    } catch (const RuntimeError &) {
        if (reportFailure)
            reportFailure();
        return false;
    }
}

} // namespace vorna
