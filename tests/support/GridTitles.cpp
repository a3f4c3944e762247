/*
 * Reads the text of column 0 row by row, using column 1 only to tell whether a row counts.
 */
#include "tests/support/GridTitles.h"

#include <QAbstractItemModel>

namespace vorna::test {

QStringList gridTitles(const QAbstractItemModel &model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, 1).data().isValid())
            titles << model.index(row, 0).data().toString();
    return titles;
}

} // namespace vorna::test
