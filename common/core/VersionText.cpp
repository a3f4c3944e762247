/*
 * Joins the three numbers with dots; the overload without arguments passes the build's own version
 * macros.
 */
#include "common/core/VersionText.h"

#include "Version.h"

namespace vorna {

QString versionText(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString versionText()
{
    return versionText(VORNA_VERSION_MAJOR, VORNA_VERSION_MINOR, VORNA_VERSION_PATCH);
}

} // namespace vorna
