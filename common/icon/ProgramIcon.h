#pragma once

#include <QIcon>

namespace vorna {

// The program's icon at every size it is rendered at, from the one SVG drawing.
QIcon programIcon();

} // namespace vorna
