/*
 * Gathers the PNG files of the icon resource into one QIcon, which picks among them by size.
 */
#include "common/icon/ProgramIcon.h"

#include <QDir>

namespace vorna {

QIcon programIcon()
{
    QIcon icon;
    for (const QString &name : QDir(QStringLiteral(":/vorna/icon")).entryList({ QStringLiteral("*.png") }))
        icon.addFile(QStringLiteral(":/vorna/icon/") + name);
    return icon;
}

} // namespace vorna
