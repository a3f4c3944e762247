#pragma once

#include <QList>
#include <QPointer>

class QAction;
class QMainWindow;
class QWidget;

namespace vorna {

// While it lives, the window shows the wait cursor and takes no command: its menu bar, its
// controls and every action of it (so that no shortcut runs one either) are disabled. What it
// disabled is enabled again when it goes.
class BusyWindow
{
public:
    explicit BusyWindow(QMainWindow &window);
    ~BusyWindow();
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

private:
    QMainWindow &m_window;
    QList<QPointer<QAction>> m_actions;
    QList<QPointer<QWidget>> m_widgets;
};

} // namespace vorna
