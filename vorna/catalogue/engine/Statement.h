#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace vorna {

// One prepared statement, finalized with its owner. Every failure is raised as a RuntimeError.
class Statement
{
public:
    Statement(sqlite3 *db, const QByteArray &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds from 1; an invalid or null variant binds NULL, a bool binds 1 or 0.
    void bind(int index, const QVariant &value);
    // Binds a UTF-8 text in place, the empty text for no bytes: the bytes must stay as they are
    // until the statement is reset.
    void bindText(int index, QByteArrayView utf8);

    // Steps once: true while a row is ready.
    bool step();

    // Resets for another run and lets go of the read lock it held.
    void reset();

    int columnCount() const;
    // A column of the current row: NULL as an invalid variant, integers, reals, texts, blobs.
    QVariant column(int index) const;
    qint64 columnInt64(int index) const;
    // Whether a column of the current row holds a text, and its UTF-8 bytes, valid until the next step.
    bool isText(int index) const;
    QByteArrayView text(int index) const;

    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Resets a statement when it goes out of scope, so that no read lock outlives its use.
class StatementUse
{
public:
    explicit StatementUse(Statement &statement)
        : m_statement(statement)
    { }
    ~StatementUse() { m_statement.reset(); }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;

private:
    Statement &m_statement;
};

} // namespace vorna
