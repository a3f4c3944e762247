/*
 * Builds paths and executable names by plain joining: neither function looks at the disk or cleans
 * its input.
 */
#include "common/core/ProgramFolder.h"

#include <QDir>

namespace vorna {

QString inFolder(const QString &folder, const QString &name)
{
    return folder + QDir::separator() + name;
}

QString executableName(const QString &baseName)
{
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

} // namespace vorna
