/*
 * Seeds a user's data folder from the shipped files, with the catalogue's presence as the mark
 * that a folder is ready. The files are first copied into a staging folder beside the target. Then
 * either the staging folder is renamed into place whole, or, when the folder already exists, the
 * files it lacks are hard-linked into it one by one. The catalogue is handled last, so a folder
 * left half filled by a failure still lacks it and the next call goes on from there.
 */
#include "common/core/UserDataFolder.h"

#include "common/core/FolderSync.h"
#include "common/core/PartialFile.h"
#include "common/core/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

#include <unistd.h>

namespace vorna {

namespace {

const QString Catalogue = QStringLiteral("peliculas.mdb");
const QString SkinsFolder = QStringLiteral("Skins");
constexpr QFile::Permissions OwnerFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions OwnerFolder = OwnerFile | QFile::ExeOwner;

// The shipped files to copy, relative to share; the catalogue comes last.
QStringList shippedFiles(const QString &share)
{
    // The order of this list is the order of copying and linking, so the catalogue must stay at
    // its end.
    QStringList files;
    for (const QString &skin :
        QDir(QDir(share).filePath(SkinsFolder)).entryList({ QStringLiteral("*.skn") }, QDir::Files))
        files << SkinsFolder + QLatin1Char('/') + skin;
    files << QStringLiteral("Peliculas Temporal.mdb") << QStringLiteral("listado.rpt") << Catalogue;
    return files;
}

RuntimeError failure(int number, const QString &folder, const QString &cause)
{
    return RuntimeError(
        number, QStringLiteral("No se ha podido preparar la carpeta de datos de Vorna:\r%1\r\r%2").arg(folder, cause));
}

// Copies each shipped file into staging, synced and owner-only.
void copyShipped(const QString &share, const QStringList &files, const QString &staging)
{
    // The skins' folder has to exist before the loop, because the skin names carry it as a prefix.
    // Its permissions are set explicitly, since those that mkdir gives depend on the process's
    // umask.
    const QDir from(share), to(staging);
    if (!to.mkdir(SkinsFolder) || !QFile::setPermissions(to.filePath(SkinsFolder), OwnerFolder))
        throw RuntimeError::of(err::PathFileAccess, to.filePath(SkinsFolder));
    for (const QString &name : files) {
        const QString target = to.filePath(name);
        PartialFile copy(QFileInfo(target).absolutePath(), target);
        copy.copyFrom(from.filePath(name));
        if (!QFile::setPermissions(copy.path(), OwnerFile))
            throw RuntimeError::of(err::PathFileAccess, target);
        copy.commit();
    }
}

// Moves the files that folder lacks from staging into it, the catalogue last; nothing is replaced.
void addMissing(const QStringList &files, const QString &staging, const QString &folder)
{
    const QDir from(staging), to(folder);
    if (!to.exists(SkinsFolder)
        && (!to.mkdir(SkinsFolder) || !QFile::setPermissions(to.filePath(SkinsFolder), OwnerFolder)))
        throw RuntimeError::of(err::PathFileAccess, to.filePath(SkinsFolder));
    for (const QString &name : files) {
        const QString target = to.filePath(name);
        if (QFileInfo::exists(target))
            continue;
        // link() rather than rename(): a file that appeared meanwhile is not replaced.
        if (::link(QFile::encodeName(from.filePath(name)).constData(), QFile::encodeName(target).constData()) != 0
            && errno != EEXIST)
            throw RuntimeError::ofSystem(errno, target, err::PathFileAccess);
    }
    // New entries may have been made in both folders, and syncing one does not cover the other.
    syncFolder(folder);
    syncFolder(to.filePath(SkinsFolder));
}

} // namespace

void prepareUserDataFolder(const QString &folder, const QString &share)
{
    const QDir target(folder);
    if (QFileInfo(target.filePath(Catalogue)).isFile())
        return;
    // cleanPath drops a trailing slash, which would otherwise make the folder its own parent:
    // "/datos/vorna/" has to give "/datos".
    const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
    if (!QDir().mkpath(parent))
        throw failure(err::PathFileAccess, folder, QStringLiteral("No se puede crear la carpeta %1.").arg(parent));
    try {
        // Staging lies in the target's parent, so that both are normally on one file system:
        // neither rename() nor link() works across two.
        const QStringList files = shippedFiles(share);
        // Made owner-only by QTemporaryDir, and removed again on every failure.
        QTemporaryDir staging(QDir(parent).filePath(QStringLiteral(".Vorna-XXXXXX")));
        if (!staging.isValid())
            throw RuntimeError::of(err::PathFileAccess, parent);
        copyShipped(share, files, staging.path());
        if (!QFileInfo::exists(folder) && QDir().rename(staging.path(), folder)) {
            // The staging path no longer exists under its old name, so there is nothing left for
            // QTemporaryDir to remove.
            staging.setAutoRemove(false);
            syncFolder(parent);
            return;
        }
        // Another start seeded it meanwhile, or the folder was there without a catalogue.
        if (!QFileInfo(folder).isDir())
            throw RuntimeError::of(err::PathFileAccess, folder);
        if (!QFileInfo(target.filePath(Catalogue)).isFile()) {
            if (!QFile::setPermissions(folder, OwnerFolder))
                throw RuntimeError::of(err::PathFileAccess, folder);
            addMissing(files, staging.path(), folder);
        }
    } catch (const RuntimeError &error) {
        // The number is kept so that callers can still tell the causes apart; only the text
        // changes.
        throw failure(error.number(), folder, error.description());
    }
}

} // namespace vorna
