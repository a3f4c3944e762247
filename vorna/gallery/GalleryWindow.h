#pragma once

#include "vorna/gallery/CoverThumbnails.h"
#include "vorna/gallery/GalleryModel.h"

#include <QTimer>
#include <QWidget>

class QAction;
class QLabel;
class QModelIndex;

namespace vorna {
class CommandContext;
}

namespace vorna::gallery {

class GalleryList;

// The gallery of covers: the films of Data1's view as their front covers with their titles, in
// the view's order. Selecting a film makes it Data1's current row as the grid does; the gallery
// follows the main window's row and view; Return or a double click enlarges the front cover.
class GalleryWindow : public QWidget
{
    Q_OBJECT

public:
    // The picture's box in a cell, at 100 %.
    static constexpr QSize CoverBox { 120, 170 };
    // The cache of decoded covers.
    static constexpr qint64 CacheBytes = qint64(48) << 20;

    // A window of its own beside the main window, which owns it; frontal is the menu item that
    // enlarges the front cover.
    GalleryWindow(CommandContext &context, QAction &frontal);
    ~GalleryWindow() override;

    GalleryList &list() const { return *m_list; }
    GalleryModel &model() { return m_model; }
    CoverThumbnails &thumbnails() { return m_thumbnails; }
    // True when every cover on screen and a screen ahead has been decoded.
    // True when every cover on screen has been decoded.
    bool screenDecoded();
    bool coversDone() const { return !m_reload.isActive() && !m_askForCovers.isActive() && m_thumbnails.idle(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void reload();
    void followCurrentRow();
    void selectionMoved(const QModelIndex &current);
    void askForCovers();
    void drawPlaceholder();
    void showCount();
    void openFront();

    CommandContext &m_context;
    QAction &m_frontal;
    CoverThumbnails m_thumbnails;
    GalleryModel m_model;
    GalleryList *m_list;
    QLabel *m_count;
    QTimer m_reload;
    QTimer m_askForCovers;
    bool m_following = false;
};

} // namespace vorna::gallery
