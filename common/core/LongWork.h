#pragma once

#include "common/core/RuntimeError.h"

#include <QElapsedTimer>

#include <functional>

namespace vorna {

// Long work on the window's one thread that looks up now and then: every so many steps, and at the
// latest a few hundredths of a second after the last look (a step may be large: one row of
// covers), it asks keepGoing, which lets the window's events run and tells whether the user still
// wants the work. Once the answer was no the work stays cancelled.
class LongWork
{
public:
    // Work that no one watches: it never looks up.
    LongWork() = default;
    explicit LongWork(std::function<bool()> keepGoing)
        : m_keepGoing(std::move(keepGoing))
    {
        m_sinceLook.start();
    }

    // One step of the work; false once it is cancelled.
    bool step()
    {
        if (!m_cancelled && m_keepGoing && (++m_steps % StepsPerLook == 0 || m_sinceLook.hasExpired(LookEveryMs))) {
            m_cancelled = !m_keepGoing();
            m_sinceLook.start();
        }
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
    static constexpr qint64 LookEveryMs = 40;

    std::function<bool()> m_keepGoing;
    long long m_steps = 0;
    QElapsedTimer m_sinceLook;
    bool m_cancelled = false;
};

} // namespace vorna
