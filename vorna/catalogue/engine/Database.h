#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;

namespace vorna {

// A column of a table as the record set sees it.
struct Column
{
    QString name; // as declared
    bool yesNo; // declared BOOLEAN: read as true or false
};

// The columns of one table, found by name without regard to case.
struct TableInfo
{
    QString name; // as declared
    QList<Column> columns;
    int indexOf(const QString &column) const; // -1 when there is none
};

// Whether a journal is one the engine takes for none: empty, or with a header that begins with a
// zero, as a program killed as it began or ended a write leaves it. False for a file not there.
bool isIgnoredJournal(const QString &path);

// One open connection to a catalogue or exchange file. Text columns declared COLLATE NOCASE sort
// with the catalogue's text order, "like" is the engine's own and title_key() tells repeated titles,
// all registered on this connection only, so that the files stay readable by any SQLite tool.
class Database
{
public:
    // Opens an existing database file for reading and writing (reading only when the file is
    // write-protected). A missing file raises the database-not-found error, a file of another
    // kind the unrecognised-format error.
    static std::shared_ptr<Database> open(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    // Runs a statement without results.
    void exec(const QByteArray &sql);
    // True while a transaction of this connection is open.
    bool inTransaction() const;

    // The catalogue's version mark (user_version) when the connection was opened; a restore raises
    // it by one.
    qint64 openedVersion() const { return m_version; }
    // True when the mark differs now: another program has put a restored catalogue into the file
    // since, and rows known by their keys may be other films. False when it cannot be read.
    bool replaced() const;
    // Raises the replaced-catalogue error when replaced().
    void raiseIfReplaced() const;

    // The table of that name, without regard to case; raises table-not-found.
    const TableInfo &table(const QString &name);

    // Registers the catalogue's text order, "like" and title_key(), the key of titleKey() (no
    // value for a title without one), on a connection. A registration the engine refuses raises
    // the engine's error naming it, and the open fails.
    static void registerTextFunctions(sqlite3 *db);

private:
    qint64 currentVersion() const;

    Database(sqlite3 *db, QString path)
        : m_db(db)
        , m_path(std::move(path))
    { }

    sqlite3 *m_db;
    QString m_path;
    qint64 m_version = 0;
    QHash<QString, TableInfo> m_tables; // by lower-case name
};

} // namespace vorna
