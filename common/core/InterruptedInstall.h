#pragma once

#include <QString>

namespace vorna {

// Finishes or undoes an update's install into the folder that a kill or a power loss cut short,
// so that the folder holds the whole old version or the whole new one. The installer keeps a
// record beside the files it installs, locked while it runs: a record it completed has its renames
// finished, anything it left before that is removed; a locked record is left alone. Both programs
// call this first thing when they start, with the folder of their executable.
void finishInterruptedInstall(const QString &folder);

// The folder of the running executable, known before the application object exists.
QString executableFolder();

} // namespace vorna
