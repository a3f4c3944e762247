#include "vorna/gallery/GalleryCommands.h"

#include "vorna/catalogue/CommandContext.h"
#include "vorna/gallery/GalleryWindow.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>

namespace vorna::gallery {

GalleryCommands::GalleryCommands(CommandContext &context, const Controls &controls)
    : QObject(&context.window)
    , m_context(context)
    , m_controls(controls)
{
    m_context.onTriggered(&m_controls.Galeria, [this] { Galeria_Click(); });
    m_context.window.installEventFilter(this);
}

GalleryWindow *GalleryCommands::window() const
{
    return m_window;
}

void GalleryCommands::Galeria_Click()
{
    if (!m_window) {
        m_window = new GalleryWindow(m_context, m_controls.V_Frontal);
        const QRect main = m_context.window.frameGeometry();
        m_window->move(main.topRight() + QPoint(8, 0));
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool GalleryCommands::eventFilter(QObject *watched, QEvent *event)
{
    // The main window closed (a spontaneous hide is its being minimised).
    if (watched == &m_context.window && event->type() == QEvent::Hide && !event->spontaneous() && m_window)
        m_window->close();
    return QObject::eventFilter(watched, event);
}

} // namespace vorna::gallery
