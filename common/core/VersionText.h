#pragma once

#include <QString>

namespace vorna {

// "major.minor.revision" in plain decimal, as the window title and the update check use it.
QString versionText(int major, int minor, int revision);

// The version text of the running build.
QString versionText();

} // namespace vorna
