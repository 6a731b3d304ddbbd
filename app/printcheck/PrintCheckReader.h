// Reads the pictures of a print check on threads of its own: walks the
// dropped folders, reads each file's header and fits it on the presets. The
// window takes the finished rows in batches; nothing here touches a widget.
#pragma once

#include "app/printcheck/CheckedPicture.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pixmetra {

class PrintCheckReader {
public:
    PrintCheckReader() = default;
    ~PrintCheckReader();  // cancels and waits for the threads
    PrintCheckReader(const PrintCheckReader&) = delete;
    PrintCheckReader& operator=(const PrintCheckReader&) = delete;

    // Starts reading; folders are walked. Call once.
    void Start(std::vector<std::string> paths, int ccdType, unsigned threads);
    void Cancel();

    // The rows finished since the last call.
    std::vector<CheckedPicture> TakeRows();
    std::size_t Done() const { return m_done.load(); }
    // 0 while the folders are still walked.
    std::size_t Total() const { return m_total.load(); }
    // All threads have ended, cancelled or not; the last rows may still wait in TakeRows.
    bool Finished() const { return m_finished.load(); }
    bool Cancelled() const { return m_cancel.load(); }

private:
    // The first thread: walks, then reads with the helpers it starts, and waits for them.
    void Run(std::vector<std::string> paths, unsigned threads);
    void ReadShare();
    void Deliver(std::vector<CheckedPicture>& rows);

    // Written by the walk before the readers start, read-only afterwards.
    std::vector<std::string> m_files;
    int m_ccdType = 0;

    std::atomic<bool> m_cancel{false};
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_done{0};
    std::atomic<std::size_t> m_total{0};
    std::atomic<bool> m_finished{false};

    std::mutex m_readyLock;
    std::vector<CheckedPicture> m_ready;  // guarded by m_readyLock

    std::thread m_thread;
};

}  // namespace pixmetra
