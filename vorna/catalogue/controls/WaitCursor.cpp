/*
 * Turns a wait on the main window into scoped state: the constructor sets the cursor and may
 * disable commands, and the destructor undoes both from the lists kept here.
 */
#include "vorna/catalogue/controls/WaitCursor.h"

#include "vorna/catalogue/controls/CommandContext.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

namespace vorna {

WaitCursor::WaitCursor(CommandContext &context, Commands commands)
    : m_context(context)
{
    m_context.window.setCursor(Qt::WaitCursor);
    if (commands == Commands::Refused)
        refuseCommands();
}

void WaitCursor::refuseCommands()
{
    m_refuses = true;
    QMainWindow &window = m_context.window;
    // What is already disabled is left out of the list, so the destructor does not enable it by
    // mistake.
    for (QAction *action : window.findChildren<QAction *>())
        if (action->isEnabled()) {
            action->setEnabled(false);
            m_actions << action;
        }
    for (QWidget *widget : { static_cast<QWidget *>(window.menuBar()), window.centralWidget() })
        if (widget && widget->isEnabled()) {
            widget->setEnabled(false);
            m_widgets << widget;
        }
    // The count is shared through the context, so of two nested refusals (0 to 1 to 2 and back)
    // only the outer one signals.
    if (m_context.m_refusals++ == 0)
        emit m_context.takingCommands(false);
}

WaitCursor::~WaitCursor()
{
    if (m_refuses) {
        for (const QPointer<QWidget> &widget : m_widgets)
            if (widget)
                widget->setEnabled(true);
        // An action destroyed meanwhile reads as null here.
        for (const QPointer<QAction> &action : m_actions)
            if (action)
                action->setEnabled(true);
        if (--m_context.m_refusals == 0)
            emit m_context.takingCommands(true);
    }
    m_context.window.unsetCursor();
}

} // namespace vorna
