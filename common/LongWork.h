#pragma once

#include "common/RuntimeError.h"

#include <functional>

namespace vorna {

// Long work on the window's one thread that looks up now and then: every so many steps it asks
// keepGoing, which lets the window's events run and tells whether the user still wants the work.
// Once the answer was no the work stays cancelled.
class LongWork
{
public:
    // Work that no one watches: it never looks up.
    LongWork() = default;
    explicit LongWork(std::function<bool()> keepGoing)
        : m_keepGoing(std::move(keepGoing))
    { }

    // One step of the work; false once it is cancelled.
    bool step()
    {
        if (!m_cancelled && m_keepGoing && ++m_steps % StepsPerLook == 0)
            m_cancelled = !m_keepGoing();
        return !m_cancelled;
    }

    bool cancelled() const { return m_cancelled; }

    // Raises the cancel error once the work is cancelled.
    void raiseIfCancelled() const
    {
        if (m_cancelled)
            throw RuntimeError::of(err::CancelSelected);
    }

    // The engine's progress callback: a step, and a non-zero result that stops the statement once
    // the work is cancelled.
    static int engineProgress(void *work) { return static_cast<LongWork *>(work)->step() ? 0 : 1; }

    // The engine's virtual machine instructions between two calls of its progress callback.
    static constexpr int EngineStepInstructions = 1000;

private:
    static constexpr int StepsPerLook = 32;

    std::function<bool()> m_keepGoing;
    long long m_steps = 0;
    bool m_cancelled = false;
};

} // namespace vorna
