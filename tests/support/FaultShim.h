#pragma once

#include <QString>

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

} // namespace fault
} // namespace vorna::test
