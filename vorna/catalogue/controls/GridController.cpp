#include "vorna/catalogue/controls/GridController.h"

#include "common/core/RuntimeError.h"
#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/BoundControls.h"
#include "vorna/catalogue/controls/RecordsetModel.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/RecordEdit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace vorna {

// Tells the grid when the user starts typing on the new-row line. Return in a cell editor
// moves on to the next cell, as Tab does.
class NewRowDelegate : public QStyledItemDelegate
{
public:
    NewRowDelegate(GridController &grid)
        : QStyledItemDelegate(&grid)
        , m_grid(grid)
    { }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && m_grid.m_model.isNewRowLine(index.row()))
            connect(line, &QLineEdit::textEdited, &m_grid, [this] { m_grid.typingOnNewRow(); });
        return editor;
    }

    void commitAndClose(QWidget *editor, EndEditHint hint = NoHint)
    {
        emit commitData(editor);
        emit closeEditor(editor, hint);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(watched);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                commitAndClose(editor, EditNextItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    GridController &m_grid;
};

GridController::GridController(
    QTableView &grid, RecordsetModel &model, Data &data, BoundControls &bound, Desktop &desktop, QString title)
    : QObject(&grid)
    , m_grid(grid)
    , m_model(model)
    , m_data(data)
    , m_bound(bound)
    , m_desktop(desktop)
    , m_title(std::move(title))
    , m_delegate(new NewRowDelegate(*this))
{
    m_grid.setItemDelegate(m_delegate);
    m_grid.installEventFilter(this);
    // A header click sorts; it does not select the column.
    QHeaderView *header = m_grid.horizontalHeader();
    disconnect(header, &QHeaderView::sectionPressed, &m_grid, nullptr);
    disconnect(header, &QHeaderView::sectionEntered, &m_grid, nullptr);
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &GridController::headerClicked);
    connect(m_grid.selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { currentChanged(current); });
    connect(&m_data, &Data::refreshed, this, &GridController::attach);
}

void GridController::attach()
{
    // A new view: its first row is current, and nothing of the old one is pending.
    m_row = -1;
    m_addNewAnnounced = false;
    if (m_model.rowCount() > 0)
        m_grid.setCurrentIndex(m_model.index(0, 0));
}

void GridController::currentChanged(const QModelIndex &current)
{
    if (m_moving || !current.isValid())
        return;
    const int row = current.row();
    if (row == m_row) {
        // A film being typed on the new-row line keeps the frames disabled until it is left.
        if (!m_addNewAnnounced)
            emit RowColChange();
        return;
    }
    // A replaced catalogue has been shown afresh, its first film current.
    if (!m_keepsCatalogue())
        return;
    if (m_row >= 0 && !commitRow())
        return backTo(m_row, current.column());
    enterRow(row);
}

bool GridController::moveToRow(int row)
{
    commitEditor();
    m_grid.setCurrentIndex(m_model.index(row, std::max(m_grid.currentIndex().column(), 0)));
    return m_row == row;
}

void GridController::enterRow(int row)
{
    m_row = row;
    m_addNewAnnounced = false;
    moveRecordset(row);
    m_model.setCurrentRow(row);
    emit RowColChange();
}

void GridController::moveRecordset(int row)
{
    Recordset *recordset = m_data.Recordset();
    if (!recordset)
        return;
    if (row < recordset->RecordCount()) {
        recordset->setAbsolutePosition(row);
    } else if (recordset->RecordCount() > 0) {
        // The new-row line: past the last row, no current row.
        recordset->MoveLast();
        recordset->MoveNext();
    }
}

void GridController::backTo(int row, int column)
{
    // After the press that moved the cell has been handled, so that its selection goes too.
    QTimer::singleShot(0, this, [this, row, column] {
        if (row != m_row || row >= m_model.rowCount())
            return;
        m_moving = true;
        m_grid.setCurrentIndex(m_model.index(row, column));
        m_moving = false;
    });
}

bool GridController::commitRow()
{
    Recordset *recordset = m_data.Recordset();
    const bool cells = m_model.hasPending() && m_model.pendingRow() == m_row;
    if (!recordset || m_row < 0 || (!cells && !m_bound.isDirty()))
        return true;
    // Only a title typed on the new-row line begins a new film.
    const bool newFilm = m_model.isNewRowLine(m_row);
    if (newFilm && !cells)
        return true;
    if (!m_keepsCatalogue())
        return false;
    try {
        RecordEdit edit(*recordset, newFilm ? Recordset::EditMode::AddNew : Recordset::EditMode::Edit);
        if (cells)
            for (const auto &[column, value] : m_model.pendingValues())
                recordset->Fields(RecordsetModel::columnName(column)).setValue(value);
        m_bound.assignChanges(*recordset);
        edit.update();
    } catch (const RuntimeError &error) {
        // Replaced between the check and the write.
        if (error.number() == err::CatalogueReplaced && !m_keepsCatalogue())
            return false;
        dataError(error.number(), error.description());
        // A film another program deleted can take no change: what was typed for it goes.
        if (error.number() == err::RecordDeleted)
            undoRow();
        return false;
    }
    m_model.dropPending();
    m_bound.markStored();
    return true;
}

void GridController::undoRow()
{
    m_model.dropPending();
    m_bound.load();
}

void GridController::commitEditor()
{
    if (QWidget *editor = m_grid.indexWidget(m_grid.currentIndex()))
        m_delegate->commitAndClose(editor);
}

bool GridController::commitEditorAndRow()
{
    commitEditor();
    // A film typed on the new-row line stays current once stored, so that whatever reads the
    // current film next reads it.
    return newFilmBegun() ? storeNewFilm(true) : commitRow();
}

bool GridController::newFilmBegun() const
{
    return m_model.isNewRowLine(m_row) && m_model.hasPending() && m_model.pendingRow() == m_row;
}

bool GridController::storeNewFilm(bool stayOnIt)
{
    commitEditor();
    if (!newFilmBegun())
        return false;
    const int film = m_row;
    const int column = std::max(m_grid.currentIndex().column(), 0);
    if (!commitRow())
        return false;
    // The film has taken the new-row line's place, and a fresh new-row line follows it, ready
    // for the next title.
    const int target = stayOnIt ? film : film + 1;
    m_moving = true;
    m_grid.setCurrentIndex(m_model.index(target, stayOnIt ? column : 0));
    m_moving = false;
    enterRow(target);
    return true;
}

bool GridController::leaveByTab()
{
    // Tab leaves the grid for the next control; a film typed on the new-row line is stored
    // first and stays current, so that its details can be filled in.
    return newFilmBegun() && !storeNewFilm(true);
}

void GridController::moveToNextCell()
{
    const QModelIndex current = m_grid.currentIndex();
    if (!current.isValid())
        return;
    if (current.column() + 1 < m_model.columnCount())
        m_grid.setCurrentIndex(current.siblingAtColumn(current.column() + 1));
    else if (m_model.isNewRowLine(current.row()))
        storeNewFilm(false);
    else
        m_grid.setCurrentIndex(m_model.index(current.row() + 1, 0));
}

void GridController::dataError(int number, const QString &description)
{
    int response = 1;
    emit Error(number, &response);
    if (response != 0)
        m_desktop.message({ description, m_title, QMessageBox::Critical, QMessageBox::Ok });
}

void GridController::typingOnNewRow()
{
    if (m_addNewAnnounced || !m_model.isNewRowLine(m_row))
        return;
    m_addNewAnnounced = true;
    emit OnAddNew();
}

bool GridController::deleteSelectedRows()
{
    Recordset *recordset = m_data.Recordset();
    QList<int> rows;
    for (const QModelIndex &selected : m_grid.selectionModel()->selectedRows())
        if (!m_model.isNewRowLine(selected.row()))
            rows << selected.row();
    if (!recordset || rows.isEmpty())
        return false;
    if (!m_keepsCatalogue())
        return true;
    // From the bottom up, so that the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // Another row's changes are stored first; the current row's go only with the row itself.
    if (!rows.contains(m_row) && !commitRow())
        return true;

    bool deleted = false;
    for (int row : rows) {
        bool cancel = false;
        emit BeforeDelete(&cancel);
        if (cancel) {
            dataError(err::OperationCancelled, RuntimeError::of(err::OperationCancelled).description());
            continue;
        }
        m_moving = true;
        try {
            recordset->setAbsolutePosition(row);
            recordset->Delete();
            deleted = true;
        } catch (const RuntimeError &error) {
            m_moving = false;
            if (error.number() == err::CatalogueReplaced && !m_keepsCatalogue())
                return true;
            dataError(error.number(), error.description());
            break;
        }
        m_moving = false;
    }
    if (deleted) {
        // The film that took the place of the first deleted one becomes current, or the last
        // film when the deleted ones were at the end.
        m_row = -1;
        const int films = m_model.rowCount() - 1;
        const QModelIndex target = m_model.index(
            films > 0 ? std::min(rows.last(), films - 1) : 0, std::max(m_grid.currentIndex().column(), 0));
        if (m_grid.currentIndex() == target)
            currentChanged(target);
        else
            m_grid.setCurrentIndex(target);
    }
    return true;
}

void GridController::headerClicked(int column)
{
    if (commitEditorAndRow())
        emit HeadClick(column);
}

bool GridController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_grid || event->type() != QEvent::KeyPress)
        return false;
    const auto *press = static_cast<QKeyEvent *>(event);
    const int key = press->key();
    // Down from a film typed on the new-row line, also out of its open editor, stores it.
    if (key == Qt::Key_Down && press->modifiers() == Qt::NoModifier && m_model.isNewRowLine(m_row)) {
        storeNewFilm(false);
        return true;
    }
    // While a cell is being edited its editor has the focus and the other keys are its own.
    if (!m_grid.hasFocus())
        return false;
    const bool plain = !(press->modifiers() & ~Qt::KeypadModifier);
    if (key == Qt::Key_Tab && plain)
        return leaveByTab();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        moveToNextCell();
        return true;
    }
    if (key == Qt::Key_Delete)
        return deleteSelectedRows();
    if (key == Qt::Key_Escape && (m_model.hasPending() || m_bound.isDirty())) {
        undoRow();
        return true;
    }
    return false;
}

} // namespace vorna
