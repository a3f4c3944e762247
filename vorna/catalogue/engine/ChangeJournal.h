#pragma once

#include <QString>
#include <QVariant>

#include <map>

namespace vorna {

class Database;

// What a record set tells of the changes it stores, inside the write transaction of each change
// and on its connection: a failure it raises undoes the change with it.
class ChangeJournal
{
public:
    virtual ~ChangeJournal() = default;
    // Before the row of key takes the new values (column name -> value).
    virtual void editing(Database &database, qint64 key, const std::map<QString, QVariant> &values) = 0;
    // After a new row of key was added.
    virtual void added(Database &database, qint64 key) = 0;
    // Before the row of key is deleted.
    virtual void deleting(Database &database, qint64 key) = 0;
};

} // namespace vorna
