/*
 * Detects that a cursor was refreshed during a walk: a connection to its refreshed signal sets a
 * flag, which eventsRun tests after letting events run.
 */
#include "vorna/catalogue/engine/CursorWalk.h"

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Data.h"

namespace vorna {

CursorWalk::CursorWalk(Data &cursor, QString what, QString afterwards, std::function<void()> letEventsRun)
    : m_cursor(cursor)
    , m_what(std::move(what))
    , m_afterwards(std::move(afterwards))
    , m_letEventsRun(std::move(letEventsRun))
{
    m_watch = QObject::connect(&cursor, &Data::refreshed, [this] { m_replaced = true; });
}

CursorWalk::~CursorWalk()
{
    // The lambda captures this, and the cursor can outlive the walk.
    QObject::disconnect(m_watch);
}

Recordset &CursorWalk::open(const QString &statement, const QStringList &readAhead)
{
    m_cursor.setRecordSource(statement);
    m_cursor.setReadAhead(readAhead);
    m_cursor.Refresh();
    // The walk's own Refresh has just set the flag through the signal; clearing it leaves only
    // later refreshes to count.
    m_replaced = false;
    if (!m_cursor.Recordset())
        throw RuntimeError::of(err::ObjectNotSet);
    return *m_cursor.Recordset();
}

void CursorWalk::eventsRun()
{
    m_letEventsRun();
    if (m_replaced) {
        QString text = RuntimeError::of(err::ObjectInvalid, m_what).description();
        if (!m_afterwards.isEmpty())
            text += QLatin1Char(' ') + m_afterwards;
        throw RuntimeError(err::ObjectInvalid, text);
    }
}

} // namespace vorna
