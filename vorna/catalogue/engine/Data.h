#pragma once

#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/engine/Recordset.h"

#include <QObject>
#include <QVariantList>

#include <memory>

namespace vorna {

// The films in title order, as the grid's title header, the listing and the export open them.
inline const QString TitleOrder = QStringLiteral("SELECT * from peliculas ORDER BY Titulo");

// A data binding: a database file, a record source, and the record set that Refresh opens. Each
// binding keeps its own connection, so that two bindings may work on one file at once.
class Data : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QString &DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &path) { m_databaseName = path; }

    const QString &RecordSource() const { return m_recordSource; }
    // A table name or a SELECT statement; parameters fill its "?" marks, in order.
    void setRecordSource(const QString &source, const QVariantList &parameters = {});

    // Columns read with the row keys on each Refresh, for a walk over every row (see Recordset).
    void setReadAhead(const QStringList &columns) { m_readAhead = columns; }

    // A binding that no control shows may leave its rows unread until its record set is first
    // asked for: start-up attaches the private cursor without reading the whole table for nothing.
    void setRowsOnDemand(bool onDemand) { m_rowsOnDemand = onDemand; }

    // Told of every change the record sets of this binding store (see Recordset::setJournal).
    void setJournal(ChangeJournal *journal) { m_journal = journal; }

    // Opens the database named, runs the record source and makes its first row current. With no
    // database name the binding lets go of its file and has no record set.
    void Refresh();

    // The open record set, or nullptr; a binding with rows on demand runs its record source now.
    vorna::Recordset *Recordset() const;

    // The connection the binding holds, or none.
    const std::shared_ptr<Database> &database() const { return m_database; }

    // True while attached to a file.
    bool isAttached() const { return m_database != nullptr; }
    // True when another program has restored a backup into the attached file (Database::replaced).
    bool isReplaced() const { return m_database && m_database->replaced(); }

signals:
    // A new record set is in place (or none).
    void refreshed();

private:
    void openRecordset() const;

    QString m_databaseName;
    QString m_recordSource;
    QVariantList m_parameters;
    QStringList m_readAhead;
    bool m_rowsOnDemand = false;
    ChangeJournal *m_journal = nullptr;
    std::shared_ptr<Database> m_database;
    mutable std::unique_ptr<vorna::Recordset> m_recordset;
};

} // namespace vorna
