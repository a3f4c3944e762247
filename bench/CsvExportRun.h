#pragma once

#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/engine/Statement.h"
#include "vorna/exchange/collection/core/CsvExport.h"

#include <QString>

#include <vector>

namespace vorna::bench {

// Exports every film of the catalogue in title order, as the command does for the view "Todas".
inline void exportInTitleOrder(const QString &catalogue, const QString &csvPath, bool withCovers)
{
    auto db = Database::open(catalogue);
    std::vector<qint64> keys;
    Statement order(db->handle(), "SELECT Clave FROM Peliculas ORDER BY titulo");
    while (order.step())
        keys.push_back(order.columnInt64(0));
    csv::writeCsv(*db, int(keys.size()), [&keys](int i) { return keys[size_t(i)]; }, csvPath, withCovers, {});
}

} // namespace vorna::bench
