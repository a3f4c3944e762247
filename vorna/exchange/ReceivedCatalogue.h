#pragma once

#include "vorna/exchange/ReceivedCopy.h"

#include <QString>

namespace vorna::exchange {

// A catalogue file chosen to be restored, read as a received exchange file is: opened once, copied
// through that one descriptor into a private file, and only the copy checked, by a connection
// apart from the catalogue with a budget of work and memory. It is taken only when it is whole
// (the engine's check finds nothing wrong), computes nothing, and holds one real films table with
// the catalogue's columns of their kinds, every value of the kind of its column. Anything else
// raises the unrecognised-format error naming the chosen path; nothing is written beside it.
class ReceivedCatalogue
{
public:
    explicit ReceivedCatalogue(const QString &path);

    // The checked private copy, which does not change.
    QString path() const { return m_copy.path(); }

private:
    ReceivedCopy m_copy;
};

// The largest catalogue file taken, and the work granted to check it.
inline constexpr qint64 MaxCatalogueFileBytes = qint64(4) << 30;
inline constexpr long long MaxCatalogueSteps = 1'000'000'000;

} // namespace vorna::exchange
