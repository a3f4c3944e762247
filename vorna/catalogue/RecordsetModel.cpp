/*
 * Presents the record set held by a Data binding to Qt's views as a read-only table model. Each
 * refresh of the binding swaps the record set in through attach, whose connections then pass
 * single row changes on as model signals. Counts and cells are read from the record set on demand,
 * so no copy is kept here.
 */
#include "vorna/catalogue/RecordsetModel.h"

#include "common/RuntimeError.h"
#include "vorna/catalogue/Data.h"

namespace vorna {

RecordsetModel::RecordsetModel(Data &data, QObject *parent)
    : QAbstractTableModel(parent)
    , m_data(data)
{
    connect(&m_data, &Data::refreshed, this, &RecordsetModel::attach);
    attach();
}

// The swap happens inside a model reset, so views drop indexes that belong to the old rows. The
// old record set is disconnected first; otherwise, if it outlived the swap, its row numbers would
// be announced against the new one.
void RecordsetModel::attach()
{
    beginResetModel();
    if (m_recordset)
        m_recordset->disconnect(this);
    m_recordset = m_data.Recordset();
    if (m_recordset) {
        connect(m_recordset, &Recordset::rowAppended, this, [this](int row) {
            beginInsertRows({}, row, row);
            endInsertRows();
        });
        connect(m_recordset, &Recordset::rowRemoved, this, [this](int row) {
            beginRemoveRows({}, row, row);
            endRemoveRows();
        });
        connect(m_recordset, &Recordset::rowUpdated, this, [this](int row) {
            // With two columns the range runs from column 0 to 1, the whole row.
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
    }
    endResetModel();
}

QString RecordsetModel::columnName(int column)
{
    return column == 0 ? QStringLiteral("Titulo") : QStringLiteral("Clave");
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_recordset ? 0 : m_recordset->RecordCount();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!m_recordset || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    try {
        return m_recordset->valueAt(index.row(), columnName(index.column()));
    } catch (const RuntimeError &) {
        return {}; // a row another program removed shows empty
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return columnName(section);
    return QString(); // the record selector column carries no number
}

} // namespace vorna
