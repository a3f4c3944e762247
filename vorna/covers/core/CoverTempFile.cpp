/*
 * Gives the cover temp file's path, writes that file and copies picture files. A write runs in a
 * fixed order: the folder is made private, the old entry removed, and a new file created that must
 * not exist yet.
 */
#include "vorna/covers/core/CoverTempFile.h"

#include "common/core/ChosenFile.h"
#include "common/core/PartialFile.h"
#include "common/core/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace vorna::covers {

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

bool isLink(const QFileInfo &info)
{
    return info.isSymLink() || info.isJunction();
}

// The folder must be a real folder of this user, readable by nobody else.
void makePrivateFolder(const QString &folder)
{
    const QFileInfo before(folder);
    // exists() follows links and is false for a dangling one, so isLink keeps mkdir from being
    // tried there.
    if (!before.exists() && !isLink(before)) {
        QDir().mkpath(before.absolutePath());
        QDir(before.absolutePath()).mkdir(before.fileName(), OwnerOnly | QFile::ExeOwner);
    }
    // Looked up afresh, as QFileInfo caches; a failed mkdir also ends in the throw below.
    const QFileInfo info(folder);
    bool own = info.isDir() && !isLink(info);
#ifdef Q_OS_UNIX
    own = own && info.ownerId() == ::getuid();
#endif
    if (!own)
        throw RuntimeError::of(err::PathFileAccess, folder);
    if (info.permissions()
        & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
            | QFile::ExeOther))
        QFile::setPermissions(folder, OwnerOnly | QFile::ExeOwner);
}

} // namespace

QString coverTempPath()
{
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vorna");
    return QDir::toNativeSeparators(folder + QStringLiteral("/bif_MRL02_NZ03"));
}

void writeCoverTempFile(const QString &path, const QByteArray &bytes)
{
    makePrivateFolder(QFileInfo(path).absolutePath());
    if (QFileInfo::exists(path) || isLink(QFileInfo(path)))
        QFile::remove(path);
    QFile file(path);
    // NewOnly makes the open fail when the removal above did not succeed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly))
        throw RuntimeError::of(err::PermissionDenied, path);
    // Flushing here brings out errors of buffered writes while the file can still be removed.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        file.remove();
        throw RuntimeError::of(err::PermissionDenied, path);
    }
}

void copyCoverFile(const QString &from, const QString &to)
{
    // The source is read whole before replaceFile starts.
    replaceFile(to, readChosenFile(from, ChosenFile::NoCap), err::PermissionDenied);
}

} // namespace vorna::covers
