#pragma once

#include <QPoint>

class QMimeData;
class QWidget;

namespace vorna::test {

// Drags data onto a control of a shown window and drops it there, through the window as the
// window system delivers a drag: an enter, a move and a drop at the control's middle. True when
// the drop was accepted. Whatever the drop starts once it has ended runs before it returns.
bool dropOn(QWidget &control, QMimeData &data);

} // namespace vorna::test
