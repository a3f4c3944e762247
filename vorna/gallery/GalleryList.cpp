/*
 * Sets up a wrapping grid of equal cells and finds which rows are on screen by binary search over
 * the cells' positions, without visiting every film.
 */
#include "vorna/gallery/GalleryList.h"

namespace vorna::gallery {

GalleryList::GalleryList(QWidget *parent)
    : QListView(parent)
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // The whole list is laid out in one go, not in batches, so the search below can ask for the
    // cell of any row.
    setLayoutMode(QListView::SinglePass);
    setUniformItemSizes(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
}

std::pair<int, int> GalleryList::visibleRows()
{
    // A pending layout would leave old positions, so it is done before any cell is measured.
    executeDelayedItemsLayout();
    const int count = model() ? model()->rowCount() : 0;
    const QRect area = viewport()->rect();
    auto cell = [this](int row) { return visualRect(model()->index(row, 0)); };
    // Both ends by halving: the cells' tops only grow from row to row.
    int low = 0, high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (cell(middle).bottom() < area.top())
            low = middle + 1;
        else
            high = middle;
    }
    const int first = low;
    high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (cell(middle).top() <= area.bottom())
            low = middle + 1;
        else
            high = middle;
    }
    // The second search stops one past the last visible row. An empty model gives { 0, -1 }.
    return { first, low - 1 };
}

} // namespace vorna::gallery
