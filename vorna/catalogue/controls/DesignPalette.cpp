#include "vorna/catalogue/controls/DesignPalette.h"

#include <QApplication>
#include <QPalette>

namespace vorna {

namespace {

// The light palette the windows were designed with: the style's own on a light desktop. It is
// set out here because the style's standard palette turns dark with a dark desktop.
QPalette designPalette()
{
    QPalette palette(QColor(239, 239, 239));
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Midlight, QColor(202, 202, 202));
        palette.setColor(group, QPalette::Dark, QColor(159, 159, 159));
        palette.setColor(group, QPalette::Mid, QColor(184, 184, 184));
        palette.setColor(group, QPalette::Shadow, QColor(118, 118, 118));
        palette.setColor(group, QPalette::Highlight, QColor(48, 140, 198));
        palette.setColor(group, QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    }
    const QColor disabledText(190, 190, 190);
    for (const QPalette::ColorRole role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Dark })
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Midlight, QColor(202, 202, 202));
    palette.setColor(QPalette::Disabled, QPalette::Mid, QColor(184, 184, 184));
    palette.setColor(QPalette::Disabled, QPalette::Shadow, QColor(177, 177, 177));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    palette.setColor(QPalette::Disabled, QPalette::AlternateBase, QColor(247, 247, 247));
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    return palette;
}

} // namespace

void keepDesignPalette()
{
    QPalette palette = designPalette();
    // Every role set, so that none is taken from the desktop's palette when it changes.
    palette.setResolveMask(~QPalette::ResolveMask(0));
    QApplication::setPalette(palette);
}

} // namespace vorna
