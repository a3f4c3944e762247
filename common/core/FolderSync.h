#pragma once

#include <QString>

namespace vorna {

// Waits until the folder's entries are on the disk: a file created, renamed or removed in it
// survives a power loss only once its folder is synced. 0, or the system's error when the sync
// fails; a folder that cannot be opened or synced at all (some file systems) counts as synced.
int syncFolder(const QString &folder);

// Makes the folder and any missing folder above it, each synced into its parent; false when it
// cannot be made.
bool createFolder(const QString &path);

#ifndef Q_OS_WIN
// True while the open file fd is still the file its folder names path: no other program has
// removed or replaced it since it was opened.
bool stillNamed(int fd, const QString &path);
#endif

} // namespace vorna
