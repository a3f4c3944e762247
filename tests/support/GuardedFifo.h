#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vorna::test {

// A FIFO that nothing writes to, for code that must never wait on one. Should the code block
// opening or reading it, a thread lets it go after a bounded wait, by opening and closing the
// writing end, and marks that it had to; so a fault fails the test instead of hanging it.
class GuardedFifo
{
public:
    explicit GuardedFifo(const QString &path);
    ~GuardedFifo();
    GuardedFifo(const GuardedFifo &) = delete;
    GuardedFifo &operator=(const GuardedFifo &) = delete;

    const QString &path() const { return m_path; }
    // Whether a reader blocked on it and had to be let go.
    bool blockedAReader() const { return m_blocked; }

private:
    void guard();

    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_blocked = false;
    std::thread m_thread;
};

} // namespace vorna::test
