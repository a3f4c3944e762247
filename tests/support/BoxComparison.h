#pragma once

#include "common/desktop/Desktop.h"

namespace vorna {

// Boxes compare by everything they show; a failed comparison prints them.
inline bool operator==(const MessageBox &a, const MessageBox &b)
{
    return a.text == b.text && a.title == b.title && a.icon == b.icon && a.buttons == b.buttons
        && a.defaultButton == b.defaultButton && a.buttonTexts == b.buttonTexts;
}
char *toString(const MessageBox &box);

} // namespace vorna
