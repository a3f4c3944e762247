/*
 * Downloads a body into memory and only then replaces the file, so a failed transfer leaves the
 * old file untouched.
 */
#include "common/update/DescargaFichero.h"

#include "common/core/PartialFile.h"
#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"
#include "common/update/Inet.h"

namespace vorna {

bool Descarga_Fichero(Inet &Inet1, const QString &URL, const QString &folder, const TransferLimits &limits)
{
    if (Inet1.StillExecuting())
        return false;
    const QByteArray body = Inet1.OpenURL(URL, limits);
    // A URL ending in "/datos.zip" gives "datos.zip"; one that ends in a slash gives no name and
    // raises.
    const qsizetype slash = URL.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? QString() : URL.mid(slash + 1);
    if (name.isEmpty())
        throw RuntimeError::of(err::PathFileAccess, URL);
    replaceFile(inFolder(folder, name), body, err::PathFileAccess);
    return true;
}

} // namespace vorna
