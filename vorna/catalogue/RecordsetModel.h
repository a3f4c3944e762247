#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace vorna {

class Data;
class Recordset;

// The grid's view of a binding's record set: two columns, titles and keys. Only the rows on
// screen are asked for, and only their own columns are read, never a cover.
class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordsetModel(Data &data, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The table column shown in each grid column.
    static QString columnName(int column);

private:
    void attach();

    Data &m_data;
    QPointer<Recordset> m_recordset;
};

} // namespace vorna
