/*
 * Makes folder changes last through a power loss and checks that an open file still has its name.
 * createFolder relies on syncFolder after each level it makes, from the outermost inwards.
 */
#include "common/core/FolderSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorna {

int syncFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    // The file system's journal keeps a folder's entries; there is nothing to sync by hand.
    Q_UNUSED(folder);
    return 0;
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int error = 0;
    // EINVAL and ENOTSUP mean that the file system cannot sync a folder, which is not a failed
    // write. errno is saved before close() can change it.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        error = errno;
    ::close(fd);
    return error;
#endif
}

bool createFolder(const QString &path)
{
    QStringList missing;
    // Climbs from the folder to the first one that exists, prepending: with /a present, /a/b/c
    // gives /a/b, then /a/b/c, the order mkdir needs.
    for (QFileInfo folder(QDir::cleanPath(QFileInfo(path).absoluteFilePath())); !folder.exists() && !folder.isRoot();
         folder = QFileInfo(folder.absolutePath()))
        missing.prepend(folder.absoluteFilePath());
    for (const QString &folder : std::as_const(missing)) {
        // mkdir also fails when another process has just made the folder, and that is accepted.
        if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
            return false;
        syncFolder(QFileInfo(folder).absolutePath());
    }
    return QFileInfo(path).isDir();
}

#ifndef Q_OS_WIN
bool stillNamed(int fd, const QString &path)
{
    // lstat does not follow a link, so a symbolic link put at the path counts as another file,
    // even one that points to the open file.
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}
#endif

} // namespace vorna
