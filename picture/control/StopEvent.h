// The manual-reset event the animation worker waits on between frames.
// Its operations are virtual so that tests can record the waits the worker
// asks for and step it frame by frame instead of sleeping.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace pixmetra {

class StopEvent {
public:
    virtual ~StopEvent() = default;

    // Wakes a wait in progress; later waits return at once until Reset.
    virtual void Set();
    virtual void Reset();

    // Returns when the event is set or the duration has passed.
    virtual void WaitFor(std::chrono::milliseconds duration);

protected:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bSignalled = false;
};

}  // namespace pixmetra
