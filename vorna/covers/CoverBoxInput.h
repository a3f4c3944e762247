#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QLabel;

namespace vorna::covers {

// Turns the input on a cover box into its two events: a mouse button press (any button, with
// the press point in the box) and a click (left button pressed and released over the box).
// From the keyboard, Space or Enter clicks and the menu key presses the right button.
class CoverBoxInput : public QObject
{
    Q_OBJECT

public:
    using Click = std::function<void()>;
    using MouseDown = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)>;

    CoverBoxInput(QLabel &box, Click click, MouseDown mouseDown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel &m_box;
    Click m_click;
    MouseDown m_mouseDown;
    bool m_leftPressed = false;
};

} // namespace vorna::covers
