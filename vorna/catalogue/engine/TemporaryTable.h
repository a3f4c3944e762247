#pragma once

#include "vorna/catalogue/engine/Database.h"

#include <QByteArray>

namespace vorna {

// A table of the connection's temporary schema, made empty from its columns and dropped when it
// goes out of scope; one of that name left by an earlier failure is dropped first.
class TemporaryTable
{
public:
    // name is a plain identifier; columns the definition after it, "(...)" and any options.
    TemporaryTable(Database &database, const QByteArray &name, const QByteArray &columns);
    ~TemporaryTable();
    TemporaryTable(const TemporaryTable &) = delete;
    TemporaryTable &operator=(const TemporaryTable &) = delete;

    // "temp.<name>", for the statements that use it.
    const QByteArray &name() const { return m_name; }

private:
    Database &m_database;
    QByteArray m_name;
};

} // namespace vorna
