#pragma once

#include "vorna/catalogue/Database.h"
#include "vorna/catalogue/Statement.h"
#include "vorna/exchange/CsvExport.h"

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
