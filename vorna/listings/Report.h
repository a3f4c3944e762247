#pragma once

#include "vorna/listings/ReportTemplate.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace vorna {

class Database;
class Statement;

// The rows a report shows, read from its table in the report's order as its pages ask for them,
// so that no more than the rows asked for are ever held. Each read is a statement of its own, run
// to its end, so that no read lock is held between reads.
class ReportRows
{
public:
    // Where a read starts: after the row of these order values (empty: at the first row).
    using Key = QVariantList;
    using Take = std::function<void(const QStringList &cells, Key &&key)>;

    // after reads the rows after the row whose key is bound from ?2 on, first the rows from the
    // first; both bind the most rows last. Their columns are the cells, then what else the key is
    // made of: keyColumns says where each of its values is.
    ReportRows(std::shared_ptr<Database> database, const QByteArray &after, const QByteArray &first,
        const QList<bool> &yesNo, const QList<int> &keyColumns);
    ~ReportRows();

    qint64 count() const;
    // Reads at most most rows (-1: every row) after the row of key, in the report's order, handing
    // each row's cell texts (one per column of the template) and its key to take.
    void read(const Key &after, qint64 most, const Take &take) const;

private:
    std::shared_ptr<Database> m_database;
    std::unique_ptr<Statement> m_after;
    std::unique_ptr<Statement> m_first;
    std::unique_ptr<Statement> m_count;
    QList<bool> m_yesNo;
    QList<int> m_keyColumns;
};

// A report ready to be drawn: its template and the reader of the rows it shows.
struct Report
{
    ReportTemplate layout;
    std::shared_ptr<ReportRows> rows;
    QDate date;

    // Reads the template and opens a read-only connection of its own to the database beside it,
    // checking the table and columns the template names; the rows are read as they are drawn. A
    // missing or broken template, or one naming a table or column that is not there, raises an
    // error.
    static Report run(const QString &templatePath, const QDate &today = QDate::currentDate());
};

} // namespace vorna
