#pragma once

namespace vorna {

// Gives the program's windows and controls the light palette they were designed with, the
// style's own on a light desktop, whatever palette the desktop sets (a dark one, for example),
// now or later. The skin's style sheet takes the palette of the program, not of the window, as its
// base.
void keepDesignPalette();

} // namespace vorna
