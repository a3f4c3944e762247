/*
 * Keeps windows within the available area of their screen. For a main window, an event filter runs
 * fit(), which at the first need moves the central widget into a scroll area and from then on
 * limits the window's size, and its position too until the first activation after a show. The free
 * functions work once per call and keep no state.
 */
#include "vorna/catalogue/controls/ScreenFit.h"

#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>

namespace vorna {

namespace {

// The room for the window's own area: the available area less the frame the window system adds.
QSize roomOnScreen(const QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return {};
    // Without a native window the margins count as zero, so a later call can find less room.
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    return screen->availableGeometry().size().shrunkBy(frame);
}

bool fits(const QSize &size, const QSize &room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

} // namespace

ScreenFit::ScreenFit(QMainWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_design(window.size())
{
    window.installEventFilter(this);
    fit();
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        m_placed = false;
        fit();
        break;
    case QEvent::WindowActivate:
        fit();
        // By now the window system has placed the window and told its frame.
        m_placed = true;
        break;
    case QEvent::Move:
    case QEvent::ScreenChangeInternal:
        fit();
        break;
    default:
        break;
    }
    return false;
}

void ScreenFit::fit()
{
    const QSize room = roomOnScreen(m_window);
    // The design size decides, not the current one, so enlarging the window by hand brings in no
    // scroll area.
    if (!room.isValid() || (!m_scroll && fits(m_design, room)))
        return;
    if (!m_scroll) {
        // Taken out first because setCentralWidget() deletes the widget it replaces. The window
        // must already have its central widget here.
        QWidget *client = m_window.takeCentralWidget();
        client->setFixedSize(client->size());
        m_scroll = new QScrollArea;
        m_scroll->setObjectName(QStringLiteral("clientScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidget(client);
        m_window.setCentralWidget(m_scroll);
        m_window.resize(m_design);
    }
    if (!fits(m_window.size(), room))
        m_window.resize(m_window.size().boundedTo(room));
    // Placed by the program while shown; afterwards the user places the window.
    if (!m_placed)
        moveIntoScreen(m_window);
}

void moveIntoScreen(QWidget &window)
{
    if (!window.isVisible() || !window.screen())
        return;
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (available.contains(frame))
        return;
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 1919, a frame 800
    // wide can start at 1120 at most.
    window.move(qBound(available.left(), frame.left(), available.right() - frame.width() + 1),
        qBound(available.top(), frame.top(), available.bottom() - frame.height() + 1));
}

QSize fittedOuterSize(const QSize &outer, const QScreen *screen)
{
    if (!screen)
        return outer;
    const QSize available = screen->availableGeometry().size();
    if (fits(outer, available))
        return outer;
    // The tighter side decides: 1000 by 800 in an area of 800 by 600 becomes 750 by 600.
    return outer.scaled(available, Qt::KeepAspectRatio);
}

QSize fittedClientSize(const QSize &client, const QScreen *screen)
{
    if (!screen)
        return client;
    // An area of 1920 by 1040 gives a room of 1728 by 936.
    const QSize room = screen->availableGeometry().size() * 0.9;
    if (fits(client, room))
        return client;
    return client.scaled(room, Qt::KeepAspectRatio);
}

} // namespace vorna
