#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QModelIndex;
class QTableView;

namespace vorna {

class BoundControls;
class Data;
class Desktop;
class NewRowDelegate;
class RecordsetModel;

// The behaviour of the record grid bound to a binding: the current cell follows the binding's
// current row, what the user changes in a row (in its cells or in the detail controls) is
// stored when the user leaves the row, a title typed on the new-row line adds a film, rows
// selected by their record selectors are deleted with the Delete key, and Escape drops the
// current row's changes. Return and Tab move to the next cell; past the last cell Return goes
// to the next row and Tab to the next control, and Down, Return or Tab from a film typed on
// the new-row line store it. The window hears the grid's events through the signals.
class GridController : public QObject
{
    Q_OBJECT

public:
    GridController(
        QTableView &grid, RecordsetModel &model, Data &data, BoundControls &bound, Desktop &desktop, QString title);

    // Stores the current row's changes in one Update, or for the new-row line one AddNew. A
    // value the engine refuses is reported as a data error and every change stays as typed.
    bool commitRow();
    // Drops the current row's changes.
    void undoRow();
    // Closes an open cell editor, keeping its text as the row's pending change.
    void commitEditor();
    // Both, a film typed on the new-row line staying current: what a command that reads the
    // current film does before it runs, and closing before the program ends.
    bool commitEditorAndRow();

    // The grid row whose film is current (the new-row line included), -1 before the first.
    int currentRow() const { return m_row; }
    // Moves to a row as a click on it does, the row left being stored first; false when the
    // store was refused and the row left stays current.
    bool moveToRow(int row);

    // Asked before every store, delete and row change: false when the catalogue was replaced under
    // the grid and has been shown afresh.
    void setCatalogueCheck(std::function<bool()> check) { m_keepsCatalogue = std::move(check); }

    // The grid's own report of a data error, shown unless the Error event cleared the response.
    void dataError(int number, const QString &description);

signals:
    void BeforeDelete(bool *cancel);
    void Error(int dataError, int *response);
    void HeadClick(int colIndex);
    void RowColChange();
    void OnAddNew();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class NewRowDelegate;
    void attach();
    void currentChanged(const QModelIndex &current);
    void enterRow(int row);
    void moveRecordset(int row);
    void backTo(int row, int column);
    void typingOnNewRow();
    bool newFilmBegun() const;
    bool storeNewFilm(bool stayOnIt);
    bool leaveByTab();
    void moveToNextCell();
    bool deleteSelectedRows();
    void headerClicked(int column);

    QTableView &m_grid;
    RecordsetModel &m_model;
    Data &m_data;
    BoundControls &m_bound;
    Desktop &m_desktop;
    QString m_title;
    NewRowDelegate *m_delegate;
    int m_row = -1;
    bool m_moving = false; // the grid's current cell is being set by this class
    bool m_addNewAnnounced = false;
    std::function<bool()> m_keepsCatalogue = [] { return true; };
};

} // namespace vorna
