#pragma once

#include "common/update/Inet.h"

#include <QString>

namespace vorna {

// Fetches a URL with the window's transfer control and writes its body, unchanged, into the
// folder under the URL's last path segment. True when the file was written; false when the
// control is busy, and nothing else happens then. A transfer or write that fails raises its
// failure (a full or failing disk as such). A file already there is replaced whole, and only by a
// complete new one. The transfer is held to the given limits (Inet::OpenURL).
bool Descarga_Fichero(Inet &Inet1, const QString &URL, const QString &folder, const TransferLimits &limits = {});

} // namespace vorna
