#pragma once

#include <QMetaObject>
#include <QString>

#include <functional>

namespace vorna {

class Data;

// The guard of a walk over a binding's own cursor that lets window events run once per row:
// should another command refresh the binding meanwhile, the walk ends with the object-invalid
// error instead of reading a record set that is gone. Used by the text listing and the export.
class CursorWalk
{
public:
    // what names the walk in the error ("El listado"); afterwards is said after it.
    CursorWalk(Data &cursor, QString what, QString afterwards, std::function<void()> letEventsRun);
    ~CursorWalk();
    CursorWalk(const CursorWalk &) = delete;
    CursorWalk &operator=(const CursorWalk &) = delete;

    // Refreshes the cursor on statement and returns its record set, reading titles ahead.
    class Recordset &open(const QString &statement, const QStringList &readAhead);
    // Lets events run once, then raises if the cursor was replaced meanwhile.
    void eventsRun();

private:
    Data &m_cursor;
    QString m_what;
    QString m_afterwards;
    std::function<void()> m_letEventsRun;
    QMetaObject::Connection m_watch;
    bool m_replaced = false;
};

} // namespace vorna
