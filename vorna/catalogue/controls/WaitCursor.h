#pragma once

#include <QList>
#include <QPointer>

class QAction;
class QWidget;

namespace vorna {

class CommandContext;

// The one wait cursor of the main window: while it lives the window shows the hourglass, and the
// default pointer again once it goes. One that refuses commands also keeps the window from taking
// any while it lives: its menu bar, its controls and every action of it (so that no shortcut runs
// one either) are disabled, and the context tells takingCommands; what it disabled is enabled
// again when it goes.
class WaitCursor
{
public:
    enum class Commands { Taken, Refused };

    explicit WaitCursor(CommandContext &context, Commands commands = Commands::Taken);
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    void refuseCommands();

    CommandContext &m_context;
    bool m_refuses = false;
    QList<QPointer<QAction>> m_actions;
    QList<QPointer<QWidget>> m_widgets;
};

} // namespace vorna
