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
    // V_Frontal: the main window's menu item that enlarges the front cover.
    GalleryCommands(CommandContext &context, QAction &V_Frontal);

    void Galeria_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CommandContext &m_context;
    QWidget &m_main; // the main window, which outlives the context
    QAction &m_frontal;
    QPointer<GalleryWindow> m_window;
};

} // namespace vorna::gallery
