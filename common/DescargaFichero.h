#pragma once

#include <QString>

#include <functional>

namespace vorna {

class Inet;

// Fetches a URL with the window's transfer control and writes its body, unchanged, into the
// folder under the URL's last path segment. False when the control is busy (nothing else
// happens), or when the transfer or the write fails: then reportFailure, if given, runs first.
// A file already there is replaced whole, and only by a complete new one.
bool Descarga_Fichero(
    Inet &Inet1, const QString &URL, const QString &folder, const std::function<void()> &reportFailure = {});

} // namespace vorna
