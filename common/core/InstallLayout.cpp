/*
 * Decides whether the program runs from its own folder or from an installed share folder, by
 * looking for the catalogue file in each. The executable's folder is tried first, then the share
 * folder, and the portable layout is the fallback.
 */
#include "common/core/InstallLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vorna {

namespace {

bool holdsCatalogue(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(QStringLiteral("peliculas.mdb"))).isFile();
}

} // namespace

InstallLayout InstallLayout::detect(const QString &executableFolder, const QString &shareFromExecutable)
{
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(executableFolder));
    // A read-only folder that holds a catalogue doesn't settle it: the share folder is still
    // tried.
    if (holdsCatalogue(folder) && QFileInfo(folder).isWritable())
        return { Kind::Portable, folder, {} };
    // From /usr/bin, "../share/vorna" becomes /usr/share/vorna.
    const QString share = QDir::cleanPath(QDir(folder).filePath(shareFromExecutable));
    if (!holdsCatalogue(share))
        return { Kind::Portable, folder, {} };
    return { Kind::Installed, QDir::toNativeSeparators(userDataFolder()), QDir::toNativeSeparators(share) };
}

QString userDataFolder()
{
    // Qt's AppDataLocation of an application named Vorna without an organization, taken without
    // renaming the running application.
    return QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vorna"));
}

} // namespace vorna
