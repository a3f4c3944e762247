#pragma once

#include "common/core/RuntimeError.h"
#include "common/update/Inet.h"

#include <QString>

#include <functional>

namespace vorna {

// Fetches a URL with the window's transfer control and writes its body, unchanged, into the
// folder under the URL's last path segment. False when the control is busy (nothing else
// happens), or when the transfer or the write fails: then reportFailure, if given, runs first with
// the failure. A file already there is replaced whole, and only by a complete new one. The
// transfer is held to the given limits (Inet::OpenURL).
using FailureReport = std::function<void(const RuntimeError &)>;
bool Descarga_Fichero(Inet &Inet1, const QString &URL, const QString &folder, const FailureReport &reportFailure,
    const TransferLimits &limits = {});
bool Descarga_Fichero(Inet &Inet1, const QString &URL, const QString &folder,
    const std::function<void()> &reportFailure = {}, const TransferLimits &limits = {});

} // namespace vorna
