#pragma once

#include "common/RuntimeError.h"
#include "vorna/catalogue/Database.h"

namespace vorna {

// Runs a body in one transaction of the connection, begun by begin ("BEGIN" to read from one state,
// "BEGIN IMMEDIATE" to write): committed when the body returns, rolled back when it raises.
template <typename Body> auto inTransaction(Database &catalogue, const QByteArray &begin, Body body)
{
    catalogue.exec(begin);
    try {
        auto result = body();
        catalogue.exec("COMMIT");
        return result;
    } catch (...) {
        try {
            catalogue.exec("ROLLBACK");
        } catch (const RuntimeError &) { }
        throw;
    }
}

} // namespace vorna
