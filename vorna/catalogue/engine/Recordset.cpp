/*
 * Walks and changes a table's rows through a list of row keys fetched once; m_position indexes
 * that list, and each read-ahead column holds its values at the same indexes. Reads of the current
 * row look first at the pending edit, then at the read-ahead copy, then at the table by rowid. A
 * change starts with AddNew or Edit, gathers its values in m_pending and is written by Update
 * through store(); the keys and copies follow only after the write. Delete keeps the same order,
 * database first and list second. Any move drops an open edit.
 */
#include "vorna/catalogue/engine/Recordset.h"

#include "vorna/catalogue/engine/ChangeJournal.h"
#include "vorna/catalogue/engine/EngineError.h"
#include "vorna/catalogue/engine/Statement.h"
#include "vorna/catalogue/engine/Transaction.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace vorna {

namespace {

// A quote inside the name is doubled, so that it cannot end the identifier early: a"b becomes
// "a""b".
QByteArray quoted(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return '"' + escaped.toUtf8() + '"';
}

// The table a record source reads and the statement that lists its row keys in order: a bare
// table name, or "SELECT * FROM <table> <rest>" with the star replaced by the row key.
struct KeyStatement
{
    QString table;
    QByteArray sql;
};

// For "SELECT * FROM Peliculas WHERE Clave = ?" the table is Peliculas and sql is " WHERE Clave =
// ?", which the constructor puts after its own SELECT. A bare name, with or without brackets,
// leaves sql empty; any other shape of source is refused.
KeyStatement keyStatement(const QString &source)
{
    static const QRegularExpression tableName(QStringLiteral(R"(^\s*\[?(\w+)\]?\s*$)"));
    static const QRegularExpression selectAll(
        QStringLiteral(R"re(^\s*select\s+\*\s+from\s+(?:\[(\w+)\]|"(\w+)"|(\w+))(.*)$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

    if (const auto match = tableName.match(source); match.hasMatch())
        return { match.captured(1), {} };
    if (const auto match = selectAll.match(source); match.hasMatch()) {
        // At most one of the three spellings (bracketed, quoted, bare) matches and the other
        // captures are empty, so joining them gives the name.
        const QString table = match.captured(1) + match.captured(2) + match.captured(3);
        return { table, match.captured(4).toUtf8() };
    }
    throw RuntimeError::of(err::UnsupportedOperation, source);
}

// The condition that keeps a change by key in the catalogue the keys were read from, bound to
// the version mark the connection saw: a restore by another program, which raises the mark,
// makes the change touch no row, in the same write.
const QByteArray SameCatalogue = "(SELECT user_version FROM pragma_user_version) = ?";

} // namespace

QVariant Field::Value() const
{
    return m_recordset.value(m_recordset.m_table.columns[m_column].name);
}

void Field::setValue(const QVariant &value) const
{
    m_recordset.assign(m_column, value);
}

void Field::AppendChunk(const QByteArray &bytes) const
{
    m_recordset.appendChunk(m_column, bytes);
}

Recordset::Recordset(std::shared_ptr<Database> database, const QString &source, const QVariantList &parameters,
    const QStringList &readAhead)
    : m_database(std::move(database))
{
    const KeyStatement key = keyStatement(source);
    m_table = m_database->table(key.table);
    // The key is result column 0, which is why the read-ahead values are taken from column 1 on.
    QByteArray selected = "rowid";
    for (const QString &name : readAhead) {
        const int index = column(name);
        m_readAhead[index];
        selected += ", " + quoted(m_table.columns[index].name);
    }
    Statement keys(m_database->handle(), "SELECT " + selected + " FROM " + quoted(m_table.name) + ' ' + key.sql);
    for (int i = 0; i < parameters.size(); ++i)
        keys.bind(i + 1, parameters[i]);
    StatementUse use(keys);
    while (keys.step()) {
        m_keys.push_back(keys.columnInt64(0));
        int at = 1;
        for (auto &[index, values] : m_readAhead) {
            // Text is copied as the UTF-8 the engine holds, without a QString for each row. A
            // yes/no column never takes this way, so that its values become booleans below.
            if (!m_table.columns[index].yesNo && keys.isText(at)) {
                values.appendText(keys.text(at++));
                continue;
            }
            QVariant value = keys.column(at++);
            if (m_table.columns[index].yesNo && value.isValid())
                value = QVariant(value.toLongLong() != 0);
            values.append(value);
        }
    }
    m_position = m_keys.empty() ? -1 : 0;
}

Recordset::~Recordset() = default;

int Recordset::column(const QString &name) const
{
    const int index = m_table.indexOf(name);
    if (index < 0)
        throw RuntimeError::of(err::ItemNotFound, name);
    return index;
}

Field Recordset::Fields(const QString &name)
{
    return Field(*this, column(name));
}

// Every use of the current row passes here, some only for the error it raises. The range is
// checked before the deletion mark: with the last row deleted the position is already past the
// end, and the error is NoCurrentRecord.
qint64 Recordset::currentKey() const
{
    if (Eof() || Bof())
        throw RuntimeError::of(err::NoCurrentRecord);
    if (m_currentDeleted)
        throw RuntimeError::of(err::RecordDeleted);
    return m_keys[size_t(m_position)];
}

QVariant Recordset::fromStatement(const Statement &statement, int at, int column) const
{
    QVariant value = statement.column(at);
    if (m_table.columns[column].yesNo && value.isValid())
        value = QVariant(value.toLongLong() != 0);
    return value;
}

// One statement per column is prepared at its first use and then bound again for each key. The key
// list is not refreshed, so a row deleted by another program shows up here, as a statement without
// a row.
QVariant Recordset::read(qint64 key, int column)
{
    auto &reader = m_readers[column];
    if (!reader)
        reader = std::make_shared<Statement>(m_database->handle(),
            "SELECT " + quoted(m_table.columns[column].name) + " FROM " + quoted(m_table.name) + " WHERE rowid = ?1");
    reader->bind(1, key);
    StatementUse use(*reader);
    if (!reader->step())
        throw RuntimeError::of(err::RecordDeleted);
    return fromStatement(*reader, 0, column);
}

// The position must be checked by the caller. A read-ahead value comes from memory even if the row
// has since changed in the table.
QVariant Recordset::stored(int position, int column)
{
    if (auto ahead = m_readAhead.find(column); ahead != m_readAhead.end())
        return ahead->second.at(size_t(position));
    return read(m_keys[size_t(position)], column);
}

// The values are read back from the table rather than taken from m_pending, so the copies hold
// what was really stored, including columns that were not assigned.
void Recordset::reloadReadAhead(int position)
{
    for (auto &[index, values] : m_readAhead)
        values.set(size_t(position), read(m_keys[size_t(position)], index));
}

QVariant Recordset::value(const QString &name)
{
    const int index = column(name);
    if (m_editMode != EditMode::None) {
        if (auto pending = m_pending.find(index); pending != m_pending.end())
            return pending->second;
        // A row being added has nothing stored yet, so an unassigned column is an invalid variant;
        // in an edit it falls through to the stored value.
        if (m_editMode == EditMode::AddNew)
            return QVariant();
    }
    currentKey();
    return stored(m_position, index);
}

// With an edit open each column goes through value(), which knows the pending ones. Otherwise the
// column list itself is the key of the prepared statement, so asking again for the same columns in
// the same order reuses it.
QVariantList Recordset::values(const QStringList &names)
{
    QVariantList result;
    result.reserve(names.size());
    if (m_editMode != EditMode::None) {
        for (const QString &name : names)
            result.append(value(name));
        return result;
    }
    const qint64 key = currentKey();
    std::vector<int> columns;
    QByteArray selected;
    for (const QString &name : names) {
        const int index = column(name);
        columns.push_back(index);
        if (!m_readAhead.contains(index))
            selected += (selected.isEmpty() ? "" : ", ") + quoted(m_table.columns[index].name);
    }
    // With every column read ahead the table is not touched at all.
    if (selected.isEmpty()) {
        for (const int index : columns)
            result.append(stored(m_position, index));
        return result;
    }
    auto &reader = m_rowReaders[selected];
    if (!reader)
        reader = std::make_shared<Statement>(
            m_database->handle(), "SELECT " + selected + " FROM " + quoted(m_table.name) + " WHERE rowid = ?1");
    reader->bind(1, key);
    const StatementUse use(*reader);
    if (!reader->step())
        throw RuntimeError::of(err::RecordDeleted);
    int at = 0;
    // Only columns in the statement advance at. For A, B, C with B read ahead the statement
    // selects A and C: A is its column 0, B comes from memory, C is its column 1.
    for (const int index : columns)
        result.append(m_readAhead.contains(index) ? stored(m_position, index) : fromStatement(*reader, at++, index));
    return result;
}

// Pending values are not looked at: the row being edited shows its stored values here until
// Update.
QVariant Recordset::valueAt(int position, const QString &name)
{
    if (position < 0 || position >= RecordCount())
        throw RuntimeError::of(err::NoCurrentRecord);
    return stored(position, column(name));
}

// The caller checks the range; -1 and RecordCount() are allowed and mean before the first and
// after the last row. An open edit is dropped without an error, and the signal goes out even when
// the position is the same, as after a delete.
void Recordset::moveTo(int position)
{
    m_editMode = EditMode::None;
    m_pending.clear();
    m_currentDeleted = false;
    m_position = position;
    emit currentChanged(m_position);
}

void Recordset::MoveFirst()
{
    if (m_keys.empty())
        throw RuntimeError::of(err::NoCurrentRecord);
    moveTo(0);
}

void Recordset::MoveLast()
{
    if (m_keys.empty())
        throw RuntimeError::of(err::NoCurrentRecord);
    moveTo(RecordCount() - 1);
}

// With row 1 of four deleted, the old row 2 stands at index 1, so the move goes to 1 again; adding
// one would skip it. From the last row the move succeeds and ends at Eof.
void Recordset::MoveNext()
{
    // After a delete the following row already stands at the current position.
    if (m_currentDeleted)
        return moveTo(m_position);
    if (Eof())
        throw RuntimeError::of(err::NoCurrentRecord);
    moveTo(m_position + 1);
}

void Recordset::MovePrevious()
{
    if (Bof())
        throw RuntimeError::of(err::NoCurrentRecord);
    moveTo(m_position - 1);
}

void Recordset::setAbsolutePosition(int position)
{
    if (position < 0 || position >= RecordCount())
        throw RuntimeError::of(err::NoCurrentRecord);
    moveTo(position);
}

// Needs no current row and leaves m_position alone, so it also works on an empty set.
void Recordset::AddNew()
{
    m_pending.clear();
    m_editMode = EditMode::AddNew;
}

void Recordset::Edit()
{
    // Checked first, so that without a current row the call fails before it changes the edit
    // state.
    currentKey();
    m_pending.clear();
    m_editMode = EditMode::Edit;
}

void Recordset::assign(int column, const QVariant &value)
{
    if (m_editMode == EditMode::None)
        throw RuntimeError::of(err::UpdateWithoutEdit);
    m_pending[column] = value;
}

// Chunks "AB" and "CD" give "ABCD". A pending value that is not a byte array is discarded by the
// first chunk, while bytes assigned with setValue are continued.
void Recordset::appendChunk(int column, const QByteArray &bytes)
{
    if (m_editMode == EditMode::None)
        throw RuntimeError::of(err::UpdateWithoutEdit);
    auto [it, inserted] = m_pending.try_emplace(column, QByteArray(""));
    if (!inserted && it->second.typeId() != QMetaType::QByteArray)
        it->second = QByteArray("");
    it->second = it->second.toByteArray() + bytes;
}

void Recordset::Update()
{
    if (m_editMode == EditMode::None)
        throw RuntimeError::of(err::UpdateWithoutEdit);
    // With a journal the change and its entry are written at once; the record set follows only
    // once both are, so that a failed write leaves every change pending as it was.
    qint64 added = 0;
    // An edit with nothing assigned needs no transaction; store() then only checks the current row
    // and returns 0.
    if (!m_journal || (m_editMode == EditMode::Edit && m_pending.empty()))
        added = store();
    else
        asOneWrite(*m_database, [&] { added = store(); });
    const bool adding = m_editMode == EditMode::AddNew;
    m_editMode = EditMode::None;
    m_pending.clear();
    if (adding) {
        m_keys.push_back(added);
        // Each copy needs a slot for the new row first, because reloadReadAhead replaces existing
        // slots only.
        for (auto &[index, values] : m_readAhead)
            values.append(QVariant());
        reloadReadAhead(RecordCount() - 1);
        // The row that was current before AddNew stays current.
        emit rowAppended(RecordCount() - 1);
        return;
    }
    // Zero means that nothing was written. An edited row keeps its place in the list even if the
    // statement's order would now put it elsewhere.
    if (added)
        reloadReadAhead(m_position);
    emit rowUpdated(m_position);
}

// Leaves m_editMode, m_pending and the keys as they are; Update settles them once this has
// returned, so a throw here keeps the edit open.
qint64 Recordset::store()
{
    sqlite3 *db = m_database->handle();
    const QByteArray table = quoted(m_table.name);

    if (m_editMode == EditMode::AddNew) {
        // A new film lands on no other; the check keeps it out of a catalogue no longer shown.
        m_database->raiseIfReplaced();
        // The names, the marks and the bindings below all walk the same ordered map, so the nth
        // mark belongs to the nth name.
        QByteArray names, marks;
        for (const auto &[index, value] : m_pending) {
            names += (names.isEmpty() ? "" : ", ") + quoted(m_table.columns[index].name);
            marks += marks.isEmpty() ? "?" : ", ?";
        }
        // SQL has no INSERT with an empty column list, so a row without assigned values needs its
        // own form.
        Statement insert(db,
            names.isEmpty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                            : "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")");
        int bindIndex = 1;
        for (const auto &[index, value] : m_pending)
            insert.bind(bindIndex++, value);
        insert.step();
        // Taken before the journal is told, since another insert on this connection would change
        // it.
        const qint64 key = sqlite3_last_insert_rowid(db);
        if (m_journal)
            m_journal->added(*m_database, key);
        return key;
    }

    const qint64 key = currentKey();
    if (m_pending.empty())
        return 0;
    // The journal is told before the UPDATE runs, while the table still holds the old values.
    if (m_journal) {
        std::map<QString, QVariant> values;
        for (const auto &[index, value] : m_pending)
            values[m_table.columns[index].name] = value;
        m_journal->editing(*m_database, key, values);
    }
    QByteArray sets;
    for (const auto &[index, value] : m_pending)
        sets += (sets.isEmpty() ? "" : ", ") + quoted(m_table.columns[index].name) + " = ?";
    // The marks are numbered as they stand: with two columns assigned, 1 and 2 are the values, 3
    // the key and 4 the version mark that ends SameCatalogue.
    Statement update(db, "UPDATE " + table + " SET " + sets + " WHERE rowid = ? AND " + SameCatalogue);
    int bindIndex = 1;
    for (const auto &[index, value] : m_pending)
        update.bind(bindIndex++, value);
    update.bind(bindIndex++, key);
    update.bind(bindIndex, m_database->openedVersion());
    update.step();
    // SQLite counts a matched row even when its values stay the same, so zero means that the key
    // or the version mark did not match.
    if (sqlite3_changes(db) == 0)
        raiseNoRow();
    return key;
}

// Both causes look alike to the UPDATE, so the replaced catalogue is ruled out first.
void Recordset::raiseNoRow() const
{
    m_database->raiseIfReplaced();
    throw RuntimeError::of(err::RecordDeleted);
}

void Recordset::CancelUpdate()
{
    if (m_editMode == EditMode::None)
        throw RuntimeError::of(err::UpdateWithoutEdit);
    m_editMode = EditMode::None;
    m_pending.clear();
}

void Recordset::Delete()
{
    const qint64 key = currentKey();
    auto remove = [&] {
        if (m_journal)
            m_journal->deleting(*m_database, key);
        Statement statement(
            m_database->handle(), "DELETE FROM " + quoted(m_table.name) + " WHERE rowid = ?1 AND " + SameCatalogue);
        // The plain mark in SameCatalogue follows ?1, so SQLite numbers it 2.
        statement.bind(1, key);
        statement.bind(2, m_database->openedVersion());
        statement.step();
        // A film deleted elsewhere is gone all the same.
        if (sqlite3_changes(m_database->handle()) == 0)
            m_database->raiseIfReplaced();
    };
    // A throw from the removal leaves the list and its signals untouched.
    if (m_journal)
        asOneWrite(*m_database, remove);
    else
        remove();
    const int position = m_position;
    emit rowAboutToBeRemoved(position);
    m_keys.erase(m_keys.begin() + position);
    for (auto &[index, values] : m_readAhead)
        values.erase(size_t(position));
    m_editMode = EditMode::None;
    m_pending.clear();
    // The next row now stands at this index; the mark keeps it from being read or edited as the
    // current one until a move clears it.
    m_currentDeleted = true;
    emit rowRemoved(position);
}

} // namespace vorna
