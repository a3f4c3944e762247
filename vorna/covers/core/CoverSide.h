#pragma once

#include <QString>

namespace vorna::covers {

// A cover side: 1 is the front cover, any other number the back cover.
inline bool isFront(int side)
{
    return side == 1;
}

// The column that holds a side's cover.
inline QString coverColumn(int side)
{
    return isFront(side) ? QStringLiteral("Front") : QStringLiteral("back");
}

// The word the pop-up menu and the enlarged view use for a side.
inline QString sideWord(int side)
{
    return isFront(side) ? QStringLiteral("Front") : QStringLiteral("Back");
}

} // namespace vorna::covers
