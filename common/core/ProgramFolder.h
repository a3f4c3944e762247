#pragma once

#include <QString>

namespace vorna {

// A file of the program folder: the folder, the native separator, then the name. The separator
// is always inserted, also when the folder already ends with one.
QString inFolder(const QString &folder, const QString &name);

// The file name of an executable of the program folder: ".exe" is added on Windows only.
QString executableName(const QString &baseName);

} // namespace vorna
