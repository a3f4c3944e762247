#include "vorna/catalogue/controls/DesignPalette.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace vorna {

void keepDesignPalette()
{
    QPalette palette = QApplication::style()->standardPalette();
    // Every role set, so that none is taken from the desktop's palette when it changes.
    palette.setResolveMask(~QPalette::ResolveMask(0));
    QApplication::setPalette(palette);
}

} // namespace vorna
