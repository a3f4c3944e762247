#include "tests/support/FaultShim.h"

#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vorna::test::fault {

namespace {

std::mutex guard;
std::atomic<bool> armed = false;
Call armedCall = Call::Write;
std::string armedPart;
int armedError = 0;
std::atomic<int> failures = 0;
std::atomic<bool> limited = false;
std::string limitedPart;
qint64 spaceLeft = 0;

bool matches(Call call, const char *path)
{
    std::lock_guard lock(guard);
    return armedCall == call && path && std::strstr(path, armedPart.c_str()) != nullptr;
}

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
    const off_t start = offset >= 0 ? offset : ::lseek(fd, 0, SEEK_CUR);
    const qint64 growth = qMax<qint64>(0, qint64(start) + qint64(count) - qint64(status.st_size));
    if (growth > spaceLeft) {
        ++failures;
        errno = ENOSPC;
        return true;
    }
    spaceLeft -= growth;
    errno = saved;
    return false;
}

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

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

void disarm()
{
    armed = false;
    limited = false;
}

int failed()
{
    return failures.load();
}

} // namespace vorna::test::fault

using vorna::test::fault::Call;
using vorna::test::fault::failsOn;
using vorna::test::fault::fillsDisk;
using vorna::test::fault::next;

extern "C" {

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
    return failsOn(Call::Sync, fd) ? -1 : real(fd);
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    return failsOn(Call::Sync, fd) ? -1 : real(fd);
}

int rename(const char *from, const char *to)
{
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    return failsOn(Call::Rename, from) || failsOn(Call::Rename, to) ? -1 : real(from, to);
}

} // extern "C"
