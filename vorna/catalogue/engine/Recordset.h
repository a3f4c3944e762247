#pragma once

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/engine/PackedColumn.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <map>
#include <memory>
#include <vector>

namespace vorna {

class ChangeJournal;
class Statement;
class Recordset;

// A column of the current row, by name.
class Field
{
public:
    Field(Recordset &recordset, int column)
        : m_recordset(recordset)
        , m_column(column)
    { }

    // The column's value in the current row: an invalid variant when it has none.
    QVariant Value() const;
    // Assigns a value to the row being edited or added.
    void setValue(const QVariant &value) const;
    // Appends bytes to a binary column of the row being edited; the first chunk after Edit or
    // AddNew replaces what the column held.
    void AppendChunk(const QByteArray &bytes) const;

private:
    Recordset &m_recordset;
    int m_column;
};

// The rows of a statement as a dynaset: running the statement keeps only the row keys, in the
// statement's order; column values are read from the table when asked for, so no cover byte is
// read until a cover is shown. Rows added through it come after the last row.
class Recordset : public QObject
{
    Q_OBJECT

public:
    // Runs the statement: a table name, or "SELECT * FROM <table> ..." with its parameters.
    // Read-ahead columns are read with the keys, for a walk over every row: they hold their
    // values of that moment and this record set's own changes.
    Recordset(std::shared_ptr<Database> database, const QString &source, const QVariantList &parameters = {},
        const QStringList &readAhead = {});
    ~Recordset() override;

    int RecordCount() const { return int(m_keys.size()); }
    // The row key (Clave) of a row, from 0.
    qint64 keyAt(int position) const { return m_keys.at(size_t(position)); }
    bool Eof() const { return m_keys.empty() || m_position >= RecordCount(); }
    bool Bof() const { return m_keys.empty() || m_position < 0; }

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    // The current row from 0, -1 before the first; moving there leaves an edit open.
    int AbsolutePosition() const { return m_position; }
    void setAbsolutePosition(int position);

    Field Fields(const QString &column);
    // A column of the current row (the value being edited while an edit is open).
    QVariant value(const QString &column);
    // Columns of the current row, as value() gives each, those not read ahead read in one
    // statement: what a copy of the whole row reads.
    QVariantList values(const QStringList &columns);
    // A column of any row, without moving: what a grid reads for its visible rows.
    QVariant valueAt(int position, const QString &column);

    enum class EditMode { None, Edit, AddNew };
    EditMode editMode() const { return m_editMode; }
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();

    // Told of every change this record set stores, in the change's own transaction; none: not told.
    void setJournal(ChangeJournal *journal) { m_journal = journal; }

    const TableInfo &table() const { return m_table; }
    Database &database() const { return *m_database; }

signals:
    void currentChanged(int position);
    void rowAppended(int position);
    // A deleted row's key is about to leave the set: it is still there while this is signalled.
    void rowAboutToBeRemoved(int position);
    void rowRemoved(int position);
    void rowUpdated(int position);

private:
    friend class Field;
    int column(const QString &name) const;
    QVariant read(qint64 key, int column);
    // A column's value as a statement gives it, a yes/no column's as a boolean.
    QVariant fromStatement(const Statement &statement, int at, int column) const;
    QVariant stored(int position, int column);
    void reloadReadAhead(int position);
    qint64 currentKey() const;
    // A change by key that touched no row: the replaced-catalogue error, or the row was deleted.
    [[noreturn]] void raiseNoRow() const;
    void assign(int column, const QVariant &value);
    void appendChunk(int column, const QByteArray &bytes);
    void moveTo(int position);
    // Writes the row being edited or added: its key, or 0 when an edit changed nothing.
    qint64 store();

    std::shared_ptr<Database> m_database;
    ChangeJournal *m_journal = nullptr;
    TableInfo m_table;
    std::vector<qint64> m_keys;
    int m_position = -1;
    bool m_currentDeleted = false;
    EditMode m_editMode = EditMode::None;
    std::map<int, QVariant> m_pending; // column -> value of the row being edited
    QHash<int, std::shared_ptr<Statement>> m_readers; // column -> "SELECT col ... WHERE rowid = ?"
    QHash<QByteArray, std::shared_ptr<Statement>> m_rowReaders; // "a, b" -> "SELECT a, b ... WHERE rowid = ?"
    std::map<int, PackedColumn> m_readAhead; // column -> its value in each row
};

} // namespace vorna
