#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMainWindow;

namespace vorna {

class CommandContext;
enum class DroppedKind;

// A file dropped on the main window: an exchange file, a CSV file or a Tellico collection. Once
// the drop has ended the window asks whether to load or import it, and on Yes runs the command
// of its menu item on it in place of a file chosen in the dialog.
class WindowDrop : public QObject
{
    Q_OBJECT

public:
    using Command = std::function<void(const QString &path)>;
    struct Commands
    {
        Command load;
        Command importCsv;
        Command importTellico;
    };

    WindowDrop(QMainWindow &window, CommandContext &context, Commands commands);

    // The question, and on Yes the command, for a file of a kind the window loads.
    void offer(const QString &path, DroppedKind kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMainWindow &m_window;
    CommandContext &m_context;
    Commands m_commands;
};

} // namespace vorna
