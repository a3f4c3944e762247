#pragma once

#include <QObject>
#include <QSize>

class QMainWindow;
class QScreen;
class QScrollArea;
class QWidget;

namespace vorna {

// Keeps a main window on its screen when its design size does not fit the screen's available
// area (a small screen, or a large scale): its client area then goes, at its design size, into a
// scroll area, and the window is made no larger than the area, and placed inside it when shown.
// A window that fits is left exactly as it is. Checked when the window is made, and when it is
// shown, moved or activated, by which time the window system has told the size of its frame.
class ScreenFit : public QObject
{
    Q_OBJECT

public:
    explicit ScreenFit(QMainWindow &window);

    // The scroll area that holds the client area; null while the window fits.
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    QMainWindow &m_window;
    QSize m_design;
    QScrollArea *m_scroll = nullptr;
    bool m_placed = false; // placed on the screen since shown
};

// Moves a shown window whose frame sticks out of its screen's available area into it.
void moveIntoScreen(QWidget &window);

// A window's outer size, frame included, made smaller in proportion when it does not fit the
// screen's available area; unchanged when it fits or there is no screen.
QSize fittedOuterSize(const QSize &outer, const QScreen *screen);

// A window's size without its frame, made smaller in proportion when it does not fit the screen's
// available area with a tenth of it left for the frame; unchanged when it fits or there is no
// screen. For a window whose frame is not known before it is shown.
QSize fittedClientSize(const QSize &client, const QScreen *screen);

} // namespace vorna
