/*
 * Holds the worker in WaitFor until a counted step or the stop signal, so a step given early lets
 * the next wait through at once.
 */
#include "tests/picture/support/SteppedStopEvent.h"

namespace pixmetra::test {

void SteppedStopEvent::WaitFor(std::chrono::milliseconds duration)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_waits.push_back(duration);
    // Wakes AwaitWaits, which sleeps on the same condition variable.
    m_wake.notify_all();
    m_wake.wait(lock, [this] { return m_bSignalled || m_nSteps > 0; });
    // A stop uses up no step.
    if (!m_bSignalled) {
        --m_nSteps;
    }
}

bool SteppedStopEvent::AwaitWaits(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_wake.wait_for(lock, timeout, [&] { return m_waits.size() >= count; });
}

void SteppedStopEvent::Step()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nSteps;
    }
    m_wake.notify_all();
}

std::vector<std::chrono::milliseconds> SteppedStopEvent::Waits()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waits;
}

}  // namespace pixmetra::test
