#pragma once

namespace vorna {

class Desktop;

// In an installation that the system's package manager updates, says so in a box and returns
// true: the caller then starts nothing. False otherwise, without a box.
bool leaveUpdatesToPackageManager(Desktop &desktop);

} // namespace vorna
