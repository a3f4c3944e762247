#pragma once

#include "vorna/catalogue/engine/Recordset.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <map>

namespace vorna {

class Data;

// The grid's view of a binding's record set: two columns, titles and keys, and after the last
// row an empty new-row line. Only the rows on screen are asked for, and only their own columns
// are read, never a cover. Titles typed into a row are held here as that row's pending changes
// until the grid stores them.
class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordsetModel(Data &data, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The table column shown in each grid column.
    static QString columnName(int column);

    // The row after the last one, where a new film is typed.
    bool isNewRowLine(int row) const { return m_recordset && row == m_rows; }

    // The row marked as current in the record selector column.
    void setCurrentRow(int row);

    // The changed cells of the one row being edited: grid column -> value.
    bool hasPending() const { return !m_pending.empty(); }
    int pendingRow() const { return m_pendingRow; }
    const std::map<int, QVariant> &pendingValues() const { return m_pending; }
    void dropPending();

private:
    void attach();
    QVariant stored(int row, int column) const;

    Data &m_data;
    QPointer<Recordset> m_recordset;
    int m_rows = 0; // rows of the record set, as this model has announced them
    int m_currentRow = -1;
    int m_pendingRow = -1;
    std::map<int, QVariant> m_pending;
};

} // namespace vorna
