#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace vorna {
class CommandContext;
}

namespace vorna::gallery {

class GalleryWindow;

// The gallery command of the main window, which owns it: "Galería de Carátulas" opens the
// gallery beside the main window, or brings it to the front; closing the main window closes it,
// and while the main window takes no command, the gallery takes none either.
// Nothing of the gallery is made before it is first opened.
class GalleryCommands : public QObject
{
    Q_OBJECT

public:
    // The menu items, owned by the window: the gallery's own, and the one that enlarges the
    // front cover.
    struct Controls
    {
        QAction &Galeria;
        QAction &V_Frontal;
    };

    GalleryCommands(CommandContext &context, const Controls &controls);

    void Galeria_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CommandContext &m_context;
    QWidget &m_main; // the main window, which outlives the context
    Controls m_controls;
    QPointer<GalleryWindow> m_window;
};

} // namespace vorna::gallery
