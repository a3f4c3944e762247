#include "vorna/catalogue/engine/TemporaryTable.h"

#include "common/core/RuntimeError.h"

namespace vorna {

TemporaryTable::TemporaryTable(Database &database, const QByteArray &name, const QByteArray &columns)
    : m_database(database)
    , m_name("temp." + name)
{
    database.exec("DROP TABLE IF EXISTS " + m_name);
    database.exec("CREATE TABLE " + m_name + ' ' + columns);
}

TemporaryTable::~TemporaryTable()
{
    // A connection that cannot drop it drops it when it closes.
    try {
        m_database.exec("DROP TABLE IF EXISTS " + m_name);
    } catch (const RuntimeError &) { }
}

} // namespace vorna
