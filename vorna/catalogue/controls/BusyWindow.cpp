/*
 * Disables a window's actions, menu bar and central widget on construction and enables them again
 * on destruction.
 */
#include "vorna/catalogue/controls/BusyWindow.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

namespace vorna {

BusyWindow::BusyWindow(QMainWindow &window)
    : m_window(window)
{
    m_window.setCursor(Qt::WaitCursor);
    for (QAction *action : m_window.findChildren<QAction *>())
        if (action->isEnabled()) {
            // Only what was enabled is remembered, so an action that was already disabled stays so
            // afterwards.
            action->setEnabled(false);
            m_actions << action;
        }
    for (QWidget *widget : { static_cast<QWidget *>(m_window.menuBar()), m_window.centralWidget() })
        if (widget && widget->isEnabled()) {
            widget->setEnabled(false);
            m_widgets << widget;
        }
}

BusyWindow::~BusyWindow()
{
    for (const QPointer<QWidget> &widget : m_widgets)
        if (widget)
            widget->setEnabled(true);
    // The guarded pointers turn null for objects deleted while the window was busy.
    for (const QPointer<QAction> &action : m_actions)
        if (action)
            action->setEnabled(true);
    m_window.unsetCursor();
}

} // namespace vorna
