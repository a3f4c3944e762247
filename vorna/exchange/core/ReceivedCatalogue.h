#pragma once

#include "vorna/exchange/core/ExchangeReader.h"
#include "vorna/exchange/core/ReceivedCopy.h"

#include <QString>

struct sqlite3;

namespace vorna::exchange {

// The virtual machine steps granted to check a catalogue to restore, and again to read it: a base,
// and so many more for each page of the file, so that a larger catalogue is granted more and no
// file more than its pages warrant.
struct CatalogueBudget
{
    long long baseSteps;
    long long stepsPerPage;

    long long grantedFor(long long pages) const { return baseSteps + stepsPerPage * pages; }
};

// A billion steps, and 65,536 a page: over twice what the densest catalogue the program writes takes
// (films without any value and without the indexes, about 25,000 steps a page of 4 KB), and about
// what a page of the smallest rows the engine stores can take.
inline constexpr CatalogueBudget CatalogueSteps { 1'000'000'000, 65'536 };

// A catalogue file chosen to be restored, read as a received exchange file is, but without a cap on
// its size: what a backup wrote is taken whole. It is opened once, copied through that one
// descriptor, at most the size it had when it was opened, into a private partial file beside the
// catalogue (a full or failing disk raises its own failure, naming the catalogue), and only the
// copy checked, by a connection apart from the catalogue with a budget of work, grown with the
// copy's pages, and of memory. It is taken only when it is whole
// (the engine's check finds nothing wrong), computes nothing, and holds one real films table with
// the catalogue's columns of their kinds, every value of the kind of its column and every key at
// most the largest a counter of the catalogue takes (2147483647), so that new films always find a
// key. A full or failing disk, the chosen file's included, raises its own failure; anything else
// the unrecognised-format error naming the chosen path (see ReceivedCopy). Nothing is written
// beside it. The copying and each instruction batch of the engine are steps of work, whose
// cancel raises the cancel error.
class ReceivedCatalogue
{
public:
    ReceivedCatalogue(
        const QString &path, const QString &catalogue, LongWork &work, const CatalogueBudget &budget = CatalogueSteps);

    // Stores the films of the copy, their keys included and nothing else of the copy, in the films
    // table of the target connection. A row the target refuses raises the unrecognised-format error
    // naming the chosen path, and so does a failure to read; a full or failing disk of the target
    // raises its own error.
    void copyFilmsInto(sqlite3 *target, LongWork &work) const;

private:
    QString m_shown;
    ReceivedCopy m_copy;
    long long m_granted = 0;
};

// The engine heap granted while the films are copied: a row read at the largest values of its
// covers and notes, and the row written from it.
inline constexpr long long MaxCatalogueHeapBytes = 6LL * MaxExchangeValueBytes + (32LL << 20);

} // namespace vorna::exchange
