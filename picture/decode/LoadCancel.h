// Lets a load that runs on a thread of its own be ended from the
// user-interface thread: the decoders on that thread look at its flag
// between rows, scans and frames.
#pragma once

#include <atomic>

namespace pixmetra {

// While it lives, the calling thread's decoders end when flag is set.
class LoadCancelScope {
public:
    explicit LoadCancelScope(const std::atomic<bool>& flag);
    ~LoadCancelScope();
    LoadCancelScope(const LoadCancelScope&) = delete;
    LoadCancelScope& operator=(const LoadCancelScope&) = delete;

private:
    const std::atomic<bool>* m_pPrevious;
};

// The flag of the calling thread's load; null when nothing can end it.
const std::atomic<bool>* CurrentLoadCancel();

inline bool LoadCancelled(const std::atomic<bool>* flag)
{
    return flag != nullptr && flag->load(std::memory_order_relaxed);
}

inline bool LoadCancelled()
{
    return LoadCancelled(CurrentLoadCancel());
}

}  // namespace pixmetra
