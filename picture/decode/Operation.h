// What a long operation on a thread of its own is told and tells: a request
// to stop, and how far it has come. Passed to every reader and consumer
// that works for it, so that whoever started it can end it.
#pragma once

#include <algorithm>
#include <atomic>

namespace pixmetra {

struct Operation {
    std::atomic<bool> cancel{false};
    std::atomic<long long> done{0};
    std::atomic<long long> total{1};

    bool Cancelled() const { return cancel.load(std::memory_order_relaxed); }
    void Cancel() { cancel.store(true, std::memory_order_relaxed); }
    void SetProgress(long long doneNow, long long totalNow)
    {
        total.store(std::max(1LL, totalNow), std::memory_order_relaxed);
        done.store(doneNow, std::memory_order_relaxed);
    }
    // 0 to 1.
    double Fraction() const
    {
        const long long all = std::max(1LL, total.load(std::memory_order_relaxed));
        return std::clamp(double(done.load(std::memory_order_relaxed)) / double(all), 0.0, 1.0);
    }
};

// A null operation is one nobody can end.
inline bool Cancelled(const Operation* operation)
{
    return operation != nullptr && operation->Cancelled();
}

inline void Report(Operation* operation, long long done, long long total)
{
    if (operation != nullptr) {
        operation->SetProgress(done, total);
    }
}

}  // namespace pixmetra
