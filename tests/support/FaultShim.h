#pragma once

#include <QString>
#include <QStringList>

namespace vorna::test {

// Makes system calls of this process fail on chosen files, as a failing or full disk does. Linked
// into a test program, its write, read, sync and rename take the place of the C library's for the
// whole process, the database engine's included.
namespace fault {

enum class Call { Write, Sync, Rename, Read };

// From now on, every call of that kind on a file whose path contains pathPart fails with error.
void arm(Call call, const QString &pathPart, int error);
// From now on, the files whose path contains pathPart may grow by bytesLeft bytes between them, as
// on a disk with that much space left: a write past that fails with ENOSPC, while writes within a
// file's length go through. Until disarm().
void fillDisk(const QString &pathPart, qint64 bytesLeft);
// Lets every call through again.
void disarm();
// How many calls have been made to fail since the last arm.
int failed();

// From now on keeps the syncs and renames made, in their order, as lines of tab-separated
// words: "fsync", the file or folder synced; "rename", from, to; absolute paths. Preloaded into other programs
// (LD_PRELOAD) with VORNA_SHIM_LOG naming a file, the shim appends their lines to that file.
void record();
QStringList recorded();
// The renames among the lines after which the target's folder is never synced.
QStringList renamesWithoutFolderSync(const QStringList &lines);

} // namespace fault
} // namespace vorna::test
