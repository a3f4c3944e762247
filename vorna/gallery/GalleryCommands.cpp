#include "vorna/gallery/GalleryCommands.h"

#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/ScreenFit.h"
#include "vorna/gallery/GalleryWindow.h"

#include <QEvent>
#include <QMainWindow>
#include <QPixmapCache>
#include <QScreen>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorna::gallery {

namespace {

// To the right of the main window, else to its left, kept on the main window's screen.
void placeBeside(QWidget &window, const QWidget &main)
{
    const QRect frame = main.frameGeometry();
    const QRect screen = main.screen() ? main.screen()->availableGeometry() : QRect();
    const int width = window.frameGeometry().width();
    QPoint at = frame.topRight() + QPoint(8, 0);
    if (screen.isValid() && at.x() + width > screen.right() && frame.left() - 8 - width >= screen.left())
        at.setX(frame.left() - 8 - width);
    if (screen.isValid())
        at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - width)));
    window.move(at);
}

// The decoded covers also stay in Qt's cache of drawn pixmaps, and once freed they are small
// blocks of the heap, which the allocator keeps: both let go when the gallery closes.
void releaseFreedMemory()
{
    QPixmapCache::clear();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

GalleryCommands::GalleryCommands(CommandContext &context, QAction &V_Frontal)
    : QObject(&context.window)
    , m_context(context)
    , m_main(context.window)
    , m_frontal(V_Frontal)
{
    m_main.installEventFilter(this);
    // While the main window takes no command, neither does the gallery.
    connect(&m_context, &CommandContext::takingCommands, this, [this](bool taking) {
        if (m_window)
            m_window->setEnabled(taking);
    });
    // The gallery reads Data1 until it goes: it goes first, while the window is taken down.
    connect(&m_context, &QObject::destroyed, this, [this] { delete m_window; });
}

void GalleryCommands::Galeria_Click()
{
    if (!m_window) {
        m_window = new GalleryWindow(m_context, m_frontal);
        placeBeside(*m_window, m_main);
        connect(m_window, &QObject::destroyed, this, &releaseFreedMemory);
    }
    m_window->show();
    // Its frame is known once shown.
    moveIntoScreen(*m_window);
    m_window->raise();
    m_window->activateWindow();
}

bool GalleryCommands::eventFilter(QObject *watched, QEvent *event)
{
    // The main window closed (a spontaneous hide is its being minimised).
    if (watched == &m_main && event->type() == QEvent::Hide && !event->spontaneous() && m_window)
        m_window->close();
    return QObject::eventFilter(watched, event);
}

} // namespace vorna::gallery
