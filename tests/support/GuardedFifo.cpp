#include "tests/support/GuardedFifo.h"

#include <QFile>

#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorna::test {

using namespace std::chrono_literals;

GuardedFifo::GuardedFifo(const QString &path)
    : m_path(path)
{
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        throw std::runtime_error("no FIFO could be made");
    m_thread = std::thread([this] { guard(); });
}

GuardedFifo::~GuardedFifo()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    QFile::remove(m_path);
}

void GuardedFifo::guard()
{
    const QByteArray name = QFile::encodeName(m_path);
    std::unique_lock lock(m_mutex);
    // Far longer than any sound use takes; then, as often as a reader waits, one is let go.
    if (m_wake.wait_for(lock, 5s, [this] { return m_stop; }))
        return;
    while (!m_wake.wait_for(lock, 100ms, [this] { return m_stop; })) {
        // Opening the writing end without waiting succeeds only while a reader has it open.
        const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            m_blocked = true;
            ::close(writer);
        }
    }
}

} // namespace vorna::test
