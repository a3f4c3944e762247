/*
 * Serves the list from a snapshot of the view's keys, while titles are read from the record set
 * when asked for and covers come from the thumbnails. The record set can change before reload
 * takes a new snapshot, so a row is used against it only while both hold the same key there.
 */
#include "vorna/gallery/GalleryModel.h"

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/gallery/CoverThumbnails.h"

namespace vorna::gallery {

GalleryModel::GalleryModel(Data &data, CoverThumbnails &thumbnails, QObject *parent)
    : QAbstractListModel(parent)
    , m_data(data)
    , m_thumbnails(thumbnails)
{
    reload();
}

void GalleryModel::reload()
{
    // The keys change only between the two reset calls, so that attached views drop their old
    // indexes and ask for the row count again.
    beginResetModel();
    m_keys.clear();
    if (const Recordset *recordset = m_data.Recordset()) {
        m_keys.reserve(size_t(recordset->RecordCount()));
        for (int row = 0; row < recordset->RecordCount(); ++row)
            m_keys.push_back(recordset->keyAt(row));
    }
    endResetModel();
}

int GalleryModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invalid root index has rows beneath it.
    return parent.isValid() ? 0 : int(m_keys.size());
}

QString GalleryModel::title(int row) const
{
    // Read from the view while it still holds the film at that place; a film deleted since shows
    // no title.
    Recordset *recordset = m_data.Recordset();
    if (!recordset || row >= recordset->RecordCount() || recordset->keyAt(row) != m_keys[size_t(row)])
        return {};
    try {
        return recordset->valueAt(row, QStringLiteral("Titulo")).toString();
    } catch (const RuntimeError &) {
        // Views call data() while painting, and an exception must not pass through Qt's event
        // handling, so a failed read becomes an empty title.
        return {};
    }
}

QVariant GalleryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return title(index.row());
    case Qt::DecorationRole: {
        const std::optional<QPixmap> cover = m_thumbnails.find(m_keys[size_t(index.row())]);
        // Two cases end in the placeholder: nothing found, for a film not decoded yet, and a null
        // pixmap, for one decoded without a picture.
        return cover && !cover->isNull() ? *cover : m_placeholder;
    }
    case Qt::SizeHintRole:
        return m_cell;
    default:
        return {};
    }
}

void GalleryModel::filmUpdated(int position)
{
    const Recordset *recordset = m_data.Recordset();
    if (!recordset || position < 0 || position >= rowCount() || position >= recordset->RecordCount()
        || recordset->keyAt(position) != m_keys[size_t(position)])
        return;
    // The old picture goes before the signal, so that a repaint cannot find it; the placeholder
    // shows until the cover is decoded again.
    m_thumbnails.forget(m_keys[size_t(position)]);
    emit dataChanged(index(position), index(position));
}

void GalleryModel::coverDecoded(int row, qint64 key)
{
    // The row was noted when the film was queued. If row 3 was queued for key 41 and now holds key
    // 42, nothing is announced.
    if (row < rowCount() && m_keys[size_t(row)] == key)
        emit dataChanged(index(row), index(row), { Qt::DecorationRole });
}

} // namespace vorna::gallery
