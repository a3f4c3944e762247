#pragma once

#include <QListView>

#include <utility>

namespace vorna::gallery {

// The gallery's list of films: a list view in icon mode, whose cells lie row by row, left to
// right, so that the films on screen are a run of rows.
class GalleryList : public QListView
{
    Q_OBJECT

public:
    explicit GalleryList(QWidget *parent = nullptr);

    // The first and last row with a cell on screen; last below first when none is.
    std::pair<int, int> visibleRows();
};

} // namespace vorna::gallery
