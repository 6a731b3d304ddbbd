/*
 * Keeps the signal as a flag under a mutex, so a Set before WaitFor is not missed.
 */
#include "picture/control/StopEvent.h"

namespace pixmetra {

void StopEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSignalled = true;
    }
    m_wake.notify_all();
}

void StopEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSignalled = false;
}

void StopEvent::WaitFor(std::chrono::milliseconds duration)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Spurious wakeups do not end the wait.
    m_wake.wait_for(lock, duration, [this] { return m_bSignalled; });
}

}  // namespace pixmetra
