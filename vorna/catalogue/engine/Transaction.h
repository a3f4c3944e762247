#pragma once

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Database.h"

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

// Runs a body as one write: in a transaction of its own begun with "BEGIN IMMEDIATE", or, inside
// one already open, in a savepoint, rolled back alone when the body raises.
template <typename Body> void asOneWrite(Database &catalogue, Body body)
{
    if (!catalogue.inTransaction()) {
        inTransaction(catalogue, "BEGIN IMMEDIATE", [&] {
            body();
            return true;
        });
        return;
    }
    catalogue.exec("SAVEPOINT one_write");
    try {
        body();
        catalogue.exec("RELEASE one_write");
    } catch (...) {
        try {
            catalogue.exec("ROLLBACK TO one_write; RELEASE one_write");
        } catch (const RuntimeError &) { }
        throw;
    }
}

} // namespace vorna
