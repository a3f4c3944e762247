/*
 * Watches the main window and those of its controls that accept drops through one event filter. A
 * drag or drop naming a file of a kind the window loads is accepted; other events pass on to the
 * control. A drop then queues offer, which asks the user and runs the command matching the file's
 * kind.
 */
#include "vorna/catalogue/window/WindowDrop.h"

#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/DroppedFile.h"

#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>

namespace vorna {

namespace {

// Empty when there is no local file or its kind is Other. CoverBoxDrop claims files of kind Other
// only, so the two filters never compete for one drop.
QString droppedFile(const QDropEvent &event)
{
    if (!event.mimeData())
        return {};
    const QString path = droppedLocalFile(*event.mimeData());
    return droppedFileKind(path) == DroppedKind::Other ? QString() : path;
}

} // namespace

// The filter is a child of the window and is deleted with it. Controls are searched once, here:
// one that starts accepting drops later is not covered.
WindowDrop::WindowDrop(QMainWindow &window, CommandContext &context, Commands commands)
    : QObject(&window)
    , m_window(window)
    , m_context(context)
    , m_commands(std::move(commands))
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // The text boxes take a dropped file's name as text, and the cover boxes take pictures: such
    // a file is the window's over them too.
    for (QWidget *control : window.findChildren<QWidget *>())
        if (control->acceptDrops())
            control->installEventFilter(this);
}

bool WindowDrop::eventFilter(QObject *watched, QEvent *event)
{
    // findChildren also reaches controls inside child dialogs. Their window() is the dialog, so
    // drops there stay with the dialog.
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (droppedFile(*drag).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = droppedFile(*drop);
        if (path.isEmpty())
            return false;
        drop->acceptProposedAction();
        // Queued because the question would otherwise hold up the program the file came from until
        // answered. The path is captured by value, as the event is gone by then.
        QMetaObject::invokeMethod(
            this, [this, path] { m_context.runCommand([&] { offer(path, droppedFileKind(path)); }); },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

void WindowDrop::offer(const QString &path, DroppedKind kind)
{
    QString question, title = CommandContext::applicationTitle();
    const Command *command = nullptr;
    switch (kind) {
    case DroppedKind::Exchange:
        question = QStringLiteral("¿Cargar este fichero de intercambio?");
        command = &m_commands.load;
        break;
    case DroppedKind::Csv:
        question = QStringLiteral("¿Importar las películas de este fichero CSV?");
        title = QStringLiteral("Importar CSV");
        command = &m_commands.importCsv;
        break;
    case DroppedKind::Tellico:
        question = QStringLiteral("¿Importar las películas de esta colección de Tellico?");
        title = QStringLiteral("Importar Tellico");
        command = &m_commands.importTellico;
        break;
    case DroppedKind::Other:
        // Leaves before the call below, where command would still be null.
        return;
    }
    const auto answer = m_context.desktop.message({ question + QLatin1Char('\r') + path, title, QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes });
    if (answer == QMessageBox::Yes)
        (*command)(path);
}

} // namespace vorna
