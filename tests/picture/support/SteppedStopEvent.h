// A stop event that records each wait the animation worker asks for and
// holds the worker there until the test steps it, so tests check waits and
// canvas pixels frame by frame without sleeping.
#pragma once

#include "picture/control/StopEvent.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace pixmetra::test {

class SteppedStopEvent : public StopEvent {
public:
    void WaitFor(std::chrono::milliseconds duration) override;

    // Blocks until the worker has asked for count waits in all; false when
    // that did not happen within the timeout.
    bool AwaitWaits(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // Lets the worker leave one wait.
    void Step();

    std::vector<std::chrono::milliseconds> Waits();

private:
    std::vector<std::chrono::milliseconds> m_waits;
    std::size_t m_nSteps = 0;
};

}  // namespace pixmetra::test
