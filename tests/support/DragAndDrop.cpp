/*
 * Plays a whole drag as three events sent in turn to the native window handle, so Qt itself finds
 * the widget under the point and passes the drag on.
 */
#include "tests/support/DragAndDrop.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <QWindow>

namespace vorna::test {

bool dropOn(QWidget &control, QMimeData &data)
{
    QWidget *window = control.window();
    QWindow *handle = window->windowHandle();
    const QPoint at = control.mapTo(window, control.rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &drop);
    // Delivers work that the drop handler queued, before the caller checks its effects.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

} // namespace vorna::test
