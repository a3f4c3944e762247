/*
 * Filters the mouse and keyboard events of one cover box and reports them through two callbacks. A
 * disabled box reports nothing.
 */
#include "vorna/covers/CoverBoxInput.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace vorna::covers {

CoverBoxInput::CoverBoxInput(QLabel &box, Click click, MouseDown mouseDown)
    : QObject(&box)
    , m_box(box)
    , m_click(std::move(click))
    , m_mouseDown(std::move(mouseDown))
{
    // A label takes no focus by default, and without it no key would reach the box.
    box.setFocusPolicy(Qt::StrongFocus);
    box.installEventFilter(this);
}

bool CoverBoxInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_box || !m_box.isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Each press sets this anew, so a right press while the left button is held cancels the
        // click.
        m_leftPressed = mouse->button() == Qt::LeftButton;
        m_mouseDown(mouse->button(), mouse->modifiers(), mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Qt sends the release to the box even when the pointer has left it: in a box 100 pixels
        // wide, a release at x 120 is no click.
        const bool click
            = m_leftPressed && mouse->button() == Qt::LeftButton && m_box.rect().contains(mouse->position().toPoint());
        // Cleared before the callback, which may open a dialog. Qt reports a double click's second
        // press as another event, so its second release does not click again.
        m_leftPressed = false;
        if (click)
            m_click();
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_click();
        return true;
    }
    case QEvent::ContextMenu:
        // A menu asked for with the mouse is skipped, since the button press has been reported
        // already.
        if (static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Keyboard)
            return false;
        m_mouseDown(Qt::RightButton, Qt::NoModifier, m_box.rect().center());
        return true;
    default:
        return false;
    }
}

} // namespace vorna::covers
