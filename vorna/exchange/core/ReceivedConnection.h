#pragma once

#include "common/core/LongWork.h"
#include "vorna/exchange/core/ExchangeReader.h"

#include <QString>

#include <memory>

struct sqlite3;

namespace vorna::exchange {

// Virtual machine steps granted for all the statements on one received exchange file.
inline constexpr long long MaxReceivedSteps = 10'000'000;

// The engine heap granted above what it held before (room for the four values of an exchange
// file read, at their largest).
inline constexpr long long MaxReceivedHeapBytes = 4LL * MaxExchangeValueBytes + (16LL << 20);

// The engine's connection to a private copy of a received file: read-only and immutable, with
// every feature of the engine that a file could turn against its reader switched off, limits on
// what a statement may build, a budget of virtual machine steps and a cap on the engine's heap
// while it is open, so that a file that asks for more fails soon instead of freezing the window or
// eating the memory. A connection of its own: none of the catalogue's functions is registered on
// it and it attaches nothing. Raises the unrecognised-format error, naming shownPath, or a full or
// failing disk's own failure.
class ReceivedConnection
{
public:
    // maxSteps: the virtual machine steps granted for all the statements on the file; work, when
    // given, takes a step with each look at them, and its cancel stops the statement under way;
    // heapGranted: the engine heap granted while it is open.
    ReceivedConnection(const QString &copyPath, const QString &shownPath, long long maxSteps = MaxReceivedSteps,
        LongWork *work = nullptr, long long heapGranted = MaxReceivedHeapBytes);
    ReceivedConnection(const ReceivedConnection &) = delete;
    ReceivedConnection &operator=(const ReceivedConnection &) = delete;

    sqlite3 *handle() const { return m_db.get(); }

    // The virtual machine steps granted for all the statements on the file, those already run
    // included.
    void grantSteps(long long granted) { m_steps.granted = granted; }

private:
    struct HeapCap
    {
        explicit HeapCap(long long granted);
        ~HeapCap();
        long long previousHard;
        long long previousSoft;
    };

    struct StepBudget
    {
        long long spent;
        long long granted;
        LongWork *work;
    };
    static int spendSteps(void *budget);

    // Members in this order: the cap is set before the connection opens and lifted after it closes.
    HeapCap m_cap;
    StepBudget m_steps;
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> m_db;
};

} // namespace vorna::exchange
