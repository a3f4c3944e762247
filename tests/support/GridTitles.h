#pragma once

#include <QStringList>

class QAbstractItemModel;

namespace vorna::test {

// The titles a grid's model shows, top to bottom; the new-row line, which has no key, is left out.
QStringList gridTitles(const QAbstractItemModel &model);

} // namespace vorna::test
