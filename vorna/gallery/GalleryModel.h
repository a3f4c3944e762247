#pragma once

#include <QAbstractListModel>
#include <QPixmap>
#include <QSize>

#include <vector>

namespace vorna {
class Data;
}

namespace vorna::gallery {

class CoverThumbnails;

// The films of a binding's view as the gallery shows them: their keys, taken in the view's order
// when the view changes, each film's title read when it is shown, and its front cover as the
// thumbnails hold it, or the placeholder until then and for a film without one to show.
class GalleryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    GalleryModel(Data &data, CoverThumbnails &thumbnails, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Takes the view's keys anew.
    void reload();
    // A film stored with changes: its title and cover are read again.
    void filmUpdated(int position);
    // A film's cover has been decoded.
    void coverDecoded(int row, qint64 key);

    qint64 keyAt(int row) const { return m_keys.at(size_t(row)); }
    // The size of a cell, title included, and of the picture in it.
    void setCell(const QSize &cell) { m_cell = cell; }
    void setPlaceholder(const QPixmap &placeholder) { m_placeholder = placeholder; }
    const QPixmap &placeholder() const { return m_placeholder; }

private:
    QString title(int row) const;

    Data &m_data;
    CoverThumbnails &m_thumbnails;
    std::vector<qint64> m_keys;
    QSize m_cell;
    QPixmap m_placeholder;
};

} // namespace vorna::gallery
