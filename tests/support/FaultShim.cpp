/*
 * Defines functions with the C library's names, so calls in the process arrive here first. A call
 * may be checked against the armed fault or the space limit, and then either returns -1 with errno
 * set or goes on to the real function. Syncs and renames that succeed are also kept as lines, in
 * memory after record() or in a log file when preloaded. The fault settings, the failure count and
 * the lines are shared by the whole process, so one test's settings last until they are replaced
 * or disarmed.
 */
#include "tests/support/FaultShim.h"

#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vorna::test::fault {

namespace {

// Guards the path parts, the space left and the recorded lines. The atomic flags let calls skip
// this lock while nothing is armed, limited or recorded.
std::mutex guard;
std::atomic<bool> armed = false;
Call armedCall = Call::Write;
std::string armedPart;
int armedError = 0;
std::atomic<int> failures = 0;
std::atomic<bool> limited = false;
std::string limitedPart;
qint64 spaceLeft = 0;

// A plain substring test: arming "a.db" also catches "a.db-journal" beside it.
bool matches(Call call, const char *path)
{
    std::lock_guard lock(guard);
    return armedCall == call && path && std::strstr(path, armedPart.c_str()) != nullptr;
}

// Write and sync calls carry just a descriptor, so the path comes from its link under /proc.
// readlink adds no terminating zero, hence the explicit length; a failed lookup gives an empty
// path.
std::string pathOf(int fd)
{
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    return length < 0 ? std::string() : std::string(target, size_t(length));
}

// True, with errno set, when this call is to fail.
bool failsOn(Call call, int fd)
{
    if (!armed.load())
        return false;
    // The path lookup can change errno; a call that is let through must not show that to its
    // caller.
    const int saved = errno;
    if (!matches(call, pathOf(fd).c_str())) {
        errno = saved;
        return false;
    }
    ++failures;
    errno = armedError;
    return true;
}

bool failsOn(Call call, const char *path)
{
    if (!armed.load() || !matches(call, path))
        return false;
    ++failures;
    errno = armedError;
    return true;
}

// True, with errno set, when a write of count bytes at offset (-1: the file's own offset) would take
// more space than is left.
bool fillsDisk(int fd, size_t count, off_t offset)
{
    if (!limited.load())
        return false;
    const int saved = errno;
    const std::string path = pathOf(fd);
    std::lock_guard lock(guard);
    struct stat status;
    if (path.find(limitedPart) == std::string::npos || ::fstat(fd, &status) != 0) {
        errno = saved;
        return false;
    }
    // Moving by zero from the current position reads the file's offset without changing it.
    const off_t start = offset >= 0 ? offset : ::lseek(fd, 0, SEEK_CUR);
    // Only growth past the present end costs space. In a file of 100 bytes, 50 bytes at offset 80
    // cost 30, and 50 bytes at offset 20 cost nothing.
    const qint64 growth = qMax<qint64>(0, qint64(start) + qint64(count) - qint64(status.st_size));
    if (growth > spaceLeft) {
        ++failures;
        errno = ENOSPC;
        return true;
    }
    // Charged under the lock, so threads draw on one budget. A refused write charges nothing, and
    // a smaller one may still fit.
    spaceLeft -= growth;
    errno = saved;
    return false;
}

// RTLD_NEXT looks past this object to the next definition of the name. Calling the function by its
// plain name would come straight back into the shim.
template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::atomic<bool> recording = false;
std::vector<std::string> lines;
// The file that a preloaded shim appends its lines to, or -1.
int logFile = -1;

// Runs when the shim is loaded, before main. Append mode lets several processes add to one log,
// and close-on-exec keeps the descriptor out of programs started later.
__attribute__((constructor)) void openLog()
{
    if (const char *log = std::getenv("VORNA_SHIM_LOG"))
        logFile = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

void keep(const std::string &line)
{
    if (logFile >= 0) {
        // The real write keeps log lines clear of the armed faults and the space limit. Each line
        // goes out with its newline in one call.
        static const auto realWrite = next<ssize_t (*)(int, const void *, size_t)>("write");
        const std::string whole = line + '\n';
        realWrite(logFile, whole.data(), whole.size());
    }
    if (recording.load()) {
        std::lock_guard lock(guard);
        lines.push_back(line);
    }
}

bool keeping()
{
    return logFile >= 0 || recording.load();
}

// A path as the call named it, made absolute against the folder of dirFd.
std::string absolute(int dirFd, const char *path)
{
    if (!path || path[0] == '/')
        return path ? path : "";
    std::string folder;
    // AT_FDCWD is a marker and not an open descriptor, so it has no link to read.
    if (dirFd == AT_FDCWD) {
        char cwd[4096];
        folder = ::getcwd(cwd, sizeof cwd) ? cwd : "";
    } else {
        folder = pathOf(dirFd);
    }
    return folder + '/' + path;
}

void keepSync(int fd)
{
    if (keeping()) {
        // Keeping a line makes system calls of its own, so errno is put back afterwards.
        const int saved = errno;
        keep("fsync\t" + pathOf(fd));
        errno = saved;
    }
}

void keepRename(int fromFd, const char *from, int toFd, const char *to)
{
    if (keeping()) {
        const int saved = errno;
        keep("rename\t" + absolute(fromFd, from) + '\t' + absolute(toFd, to));
        errno = saved;
    }
}

// A sync of fd by the C library's call, failed when armed to, kept when it succeeded.
int syncKept(int fd, int (*real)(int))
{
    if (failsOn(Call::Sync, fd))
        return -1;
    const int result = real(fd);
    if (result == 0)
        keepSync(fd);
    return result;
}

} // namespace

// Replaces any earlier armed fault and restarts the count. A limit set by fillDisk stays in force,
// and both add to the same count.
void arm(Call call, const QString &pathPart, int error)
{
    std::lock_guard lock(guard);
    armedCall = call;
    armedPart = pathPart.toStdString();
    armedError = error;
    failures = 0;
    armed = true;
}

void fillDisk(const QString &pathPart, qint64 bytesLeft)
{
    std::lock_guard lock(guard);
    limitedPart = pathPart.toStdString();
    spaceLeft = bytesLeft;
    failures = 0;
    limited = true;
}

// The failure count survives, so failed() can be asked afterwards; recording goes on as well.
void disarm()
{
    armed = false;
    limited = false;
}

int failed()
{
    return failures.load();
}

// Starts afresh: lines from an earlier recording are dropped.
void record()
{
    std::lock_guard lock(guard);
    lines.clear();
    recording = true;
}

QStringList recorded()
{
    std::lock_guard lock(guard);
    QStringList all;
    for (const std::string &line : lines)
        all << QString::fromStdString(line);
    return all;
}

namespace {

// The path without links where it exists.
QString realPath(const QString &path)
{
    // canonicalFilePath is empty for a path that does not exist, such as a folder removed since;
    // the cleaned path then stands in.
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(path) : real;
}

} // namespace

// Order decides: a rename to /a/x followed by a sync of /a passes, but the same sync before the
// rename does not count, nor does a sync of /a/x itself. One later sync of the folder covers all
// the renames into it before that point.
QStringList renamesWithoutFolderSync(const QStringList &lines)
{
    QStringList unsynced;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("rename\t")))
            continue;
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        // Field 0 is the word "rename", 1 the source and 2 the target.
        const QString folder = realPath(QFileInfo(parts.value(2)).absolutePath());
        bool synced = false;
        // mid(6) skips "fsync" and its tab.
        for (qsizetype j = i + 1; j < lines.size() && !synced; ++j)
            synced = lines[j].startsWith(QLatin1String("fsync\t")) && realPath(lines[j].mid(6)) == folder;
        if (!synced)
            unsynced << lines[i];
    }
    return unsynced;
}

} // namespace vorna::test::fault

using vorna::test::fault::Call;
using vorna::test::fault::failsOn;
using vorna::test::fault::fillsDisk;
using vorna::test::fault::keepRename;
using vorna::test::fault::keepSync;
using vorna::test::fault::next;
using vorna::test::fault::syncKept;

extern "C" {

// C linkage gives these functions the plain symbol names that callers bind to. The real function
// is looked up once, on first use. The armed fault is tested before the space limit, so a write it
// fails uses up no space.
ssize_t write(int fd, const void *buffer, size_t count)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    return failsOn(Call::Write, fd) || fillsDisk(fd, count, -1) ? -1 : real(fd, buffer, count);
}

ssize_t pwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    return failsOn(Call::Write, fd) || fillsDisk(fd, count, offset) ? -1 : real(fd, buffer, count, offset);
}

// The 64-bit names are separate symbols, so a caller built for them would pass by the plain
// versions.
ssize_t pwrite64(int fd, const void *buffer, size_t count, off64_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    return failsOn(Call::Write, fd) || fillsDisk(fd, count, off_t(offset)) ? -1 : real(fd, buffer, count, offset);
}

ssize_t read(int fd, void *buffer, size_t count)
{
    static const auto real = next<ssize_t (*)(int, void *, size_t)>("read");
    return failsOn(Call::Read, fd) ? -1 : real(fd, buffer, count);
}

ssize_t pread(int fd, void *buffer, size_t count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, void *, size_t, off_t)>("pread");
    return failsOn(Call::Read, fd) ? -1 : real(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void *buffer, size_t count, off64_t offset)
{
    static const auto real = next<ssize_t (*)(int, void *, size_t, off64_t)>("pread64");
    return failsOn(Call::Read, fd) ? -1 : real(fd, buffer, count, offset);
}

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    return syncKept(fd, real);
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    return syncKept(fd, real);
}

int rename(const char *from, const char *to)
{
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    // Either end of the rename may match; when the source does, the target is not tested, so the
    // call counts as one failure.
    if (failsOn(Call::Rename, from) || failsOn(Call::Rename, to))
        return -1;
    const int result = real(from, to);
    if (result == 0)
        keepRename(AT_FDCWD, from, AT_FDCWD, to);
    return result;
}

int renameat(int fromFd, const char *from, int toFd, const char *to)
{
    static const auto real = next<int (*)(int, const char *, int, const char *)>("renameat");
    const int result = real(fromFd, from, toFd, to);
    if (result == 0)
        keepRename(fromFd, from, toFd, to);
    return result;
}

int renameat2(int fromFd, const char *from, int toFd, const char *to, unsigned int flags)
{
    static const auto real = next<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    const int result = real(fromFd, from, toFd, to, flags);
    if (result == 0)
        keepRename(fromFd, from, toFd, to);
    return result;
}

} // extern "C"
