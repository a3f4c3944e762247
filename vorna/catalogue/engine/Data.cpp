/*
 * Keeps a connection and the record set opened on it in step with the names set: setters only
 * store values, and Refresh applies them.
 */
#include "vorna/catalogue/engine/Data.h"

namespace vorna {

void Data::setRecordSource(const QString &source, const QVariantList &parameters)
{
    m_recordSource = source;
    m_parameters = parameters;
}

void Data::Refresh()
{
    // The old record set goes first, so that a failure leaves no stale rows behind.
    m_recordset.reset();
    if (m_databaseName.isEmpty()) {
        m_database.reset();
        emit refreshed();
        return;
    }
    try {
        // The same path keeps its open connection; another path releases the old one first, so a
        // failed open leaves the binding detached.
        if (!m_database || m_database->path() != m_databaseName) {
            m_database.reset();
            m_database = Database::open(m_databaseName);
        }
        if (!m_rowsOnDemand && !m_recordSource.isEmpty())
            openRecordset();
    } catch (...) {
        // Listeners are told of a failure too, since the record set they knew is already gone.
        emit refreshed();
        throw;
    }
    emit refreshed();
}

void Data::openRecordset() const
{
    m_recordset = std::make_unique<vorna::Recordset>(m_database, m_recordSource, m_parameters, m_readAhead);
    m_recordset->setJournal(m_journal);
}

vorna::Recordset *Data::Recordset() const
{
    if (!m_recordset && m_rowsOnDemand && m_database && !m_recordSource.isEmpty())
        openRecordset();
    return m_recordset.get();
}

} // namespace vorna
