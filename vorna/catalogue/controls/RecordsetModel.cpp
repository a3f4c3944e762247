/*
 * Lays a table model over the record set the binding currently holds, adding a line for a new row
 * and an overlay of typed text not yet stored. A refresh of the binding resets the model and
 * connects it to the record set then in place, whose row signals afterwards keep the row count,
 * the marked row and the pending row in step. Reads look in the overlay first, then in the record
 * set; edits go to the overlay alone, and clearing it writes nothing.
 */
#include "vorna/catalogue/controls/RecordsetModel.h"

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Data.h"

namespace vorna {

namespace {

constexpr int TitleColumn = 0;

} // namespace

RecordsetModel::RecordsetModel(Data &data, QObject *parent)
    : QAbstractTableModel(parent)
    , m_data(data)
{
    connect(&m_data, &Data::refreshed, this, &RecordsetModel::attach);
    attach();
}

void RecordsetModel::attach()
{
    beginResetModel();
    // Cuts the signals of the record set being left, which would otherwise go on shifting the
    // counts here. When the same one comes back, this also keeps it from being connected twice.
    if (m_recordset)
        m_recordset->disconnect(this);
    m_recordset = m_data.Recordset();
    m_rows = m_recordset ? m_recordset->RecordCount() : 0;
    m_currentRow = -1;
    m_pendingRow = -1;
    m_pending.clear();
    if (m_recordset) {
        // The record set has already appended a row when it signals: the count follows it.
        connect(m_recordset, &Recordset::rowAppended, this, [this](int row) {
            // With 5 rows, the appended row is number 5, which the new-row line had until now;
            // that line becomes row 6.
            beginInsertRows({}, row, row);
            ++m_rows;
            // Marks and changes on the new-row line move down with it.
            if (m_currentRow >= row)
                ++m_currentRow;
            if (m_pendingRow >= row)
                ++m_pendingRow;
            endInsertRows();
        });
        // Qt wants a removal announced while the row still counts, so m_rows changes only at the
        // second signal, which closes what this one opens.
        connect(m_recordset, &Recordset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
        connect(m_recordset, &Recordset::rowRemoved, this, [this](int row) {
            --m_rows;
            // Typed text goes with its own row and otherwise follows it: removing row 2 turns
            // pending row 4 into row 3.
            if (m_pendingRow == row) {
                m_pendingRow = -1;
                m_pending.clear();
            } else if (m_pendingRow > row) {
                --m_pendingRow;
            }
            if (m_currentRow > row)
                --m_currentRow;
            endRemoveRows();
        });
        connect(m_recordset, &Recordset::rowUpdated, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
    }
    endResetModel();
}

QString RecordsetModel::columnName(int column)
{
    return column == TitleColumn ? QStringLiteral("Titulo") : QStringLiteral("Clave");
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    // The extra row is the new-row line, so an empty record set still shows one row.
    return parent.isValid() || !m_recordset ? 0 : m_rows + 1;
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant RecordsetModel::stored(int row, int column) const
{
    // Looked up before the new-row test, or a title typed on that line would show as empty.
    if (row == m_pendingRow)
        if (auto pending = m_pending.find(column); pending != m_pending.end())
            return pending->second;
    if (isNewRowLine(row))
        return {};
    try {
        return m_recordset->valueAt(row, columnName(column));
    } catch (const RuntimeError &) {
        return {}; // a row another program removed shows empty
    }
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!m_recordset || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole)
        return stored(index.row(), index.column());
    if (role == Qt::EditRole) {
        const QVariant value = stored(index.row(), index.column());
        // Qt's default delegate picks the editor by the value's type, so a title is handed over as
        // text even where nothing is stored.
        return index.column() == TitleColumn ? QVariant(value.toString()) : value;
    }
    return {};
}

bool RecordsetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Only one row at a time holds changes: the grid stores them when the user leaves the row.
    if (m_pendingRow >= 0 && m_pendingRow != index.row())
        return false;
    // Closing an editor on unchanged text leaves the row without pending changes.
    if (value.toString() == data(index, Qt::EditRole).toString())
        return true;
    m_pendingRow = index.row();
    m_pending[index.column()] = value.toString();
    emit dataChanged(index, index);
    return true;
}

void RecordsetModel::dropPending()
{
    // Kept aside because the views must be told after the clearing, when data() gives the stored
    // values again.
    const int row = m_pendingRow;
    m_pendingRow = -1;
    m_pending.clear();
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    // The key is the database's own: it is shown, never typed.
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == TitleColumn ? flags | Qt::ItemIsEditable : flags;
}

void RecordsetModel::setCurrentRow(int row)
{
    const int previous = m_currentRow;
    m_currentRow = row;
    for (int changed : { previous, row })
        if (changed >= 0 && changed < rowCount())
            emit headerDataChanged(Qt::Vertical, changed, changed);
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return columnName(section);
    // The record selector column: the current row and the new-row line carry a mark.
    if (section == m_currentRow)
        return QStringLiteral("▸");
    if (isNewRowLine(section))
        return QStringLiteral("*");
    return QString();
}

} // namespace vorna
