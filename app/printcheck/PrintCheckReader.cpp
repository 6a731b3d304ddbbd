/*
 * Checks many picture files in the background. One thread walks the given paths into a file list,
 * then it and its helpers claim batches from that list through a shared counter. Finished rows
 * gather behind a lock until the owner collects them with TakeRows. The list is complete before
 * the helpers start and does not change afterwards, so it is read without a lock.
 */
#include "app/printcheck/PrintCheckReader.h"

#include "files/FolderWalk.h"

#include <algorithm>
#include <utility>

namespace pixmetra {

namespace {

// Rows handed over at a time: few enough locks, soon enough on screen.
constexpr std::size_t kBatch = 64;

}  // namespace

PrintCheckReader::~PrintCheckReader()
{
    // Cancelling first keeps the join short; the join is needed because the threads work on this
    // object's members.
    Cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void PrintCheckReader::Start(std::vector<std::string> paths, int ccdType, unsigned threads)
{
    m_ccdType = ccdType;
    // Meant for one run per object: assigning over a joinable thread ends the program, and nothing
    // here resets the cancel flag or the batch counter.
    m_thread = std::thread(&PrintCheckReader::Run, this, std::move(paths), std::max(1u, threads));
}

void PrintCheckReader::Cancel()
{
    m_cancel.store(true);
}

std::vector<CheckedPicture> PrintCheckReader::TakeRows()
{
    std::vector<CheckedPicture> rows;
    const std::lock_guard<std::mutex> lock(m_readyLock);
    // Swapping keeps the lock brief and leaves m_ready empty for the next rows.
    rows.swap(m_ready);
    return rows;
}

void PrintCheckReader::Run(std::vector<std::string> paths, unsigned threads)
{
    const std::vector<WalkedFile> walked = WalkPaths(paths, true, [this] { return m_cancel.load(); });
    std::vector<CheckedPicture> unwalked;
    for (const WalkedFile& file : walked) {
        if (file.reason.empty()) {
            m_files.push_back(file.path);
        } else {
            CheckedPicture row;
            row.path = file.path;
            row.reason = file.reason;
            unwalked.push_back(std::move(row));
        }
    }
    m_total.store(walked.size());
    m_done.store(unwalked.size());
    Deliver(unwalked);

    std::vector<std::thread> helpers;
    // Counts from 1 because this thread takes a share too: four threads means three helpers.
    for (unsigned i = 1; i < threads; ++i)
        helpers.emplace_back(&PrintCheckReader::ReadShare, this);
    ReadShare();
    for (std::thread& helper : helpers)
        helper.join();
    // Set after the joins, so whoever sees it true and then calls TakeRows misses no row.
    m_finished.store(true);
}

void PrintCheckReader::ReadShare()
{
    std::vector<CheckedPicture> rows;
    while (!m_cancel.load()) {
        // The atomic add gives each batch to one thread only. With 150 files the starts are 0, 64
        // and 128, the last batch ends at 150, and a start of 192 ends the loop.
        const std::size_t first = m_next.fetch_add(kBatch);
        if (first >= m_files.size())
            break;
        const std::size_t last = std::min(first + kBatch, m_files.size());
        for (std::size_t i = first; i < last && !m_cancel.load(); ++i)
            rows.push_back(CheckPictureFile(m_files[i], m_ccdType));
        // Also reached when cancelled in mid-batch, so rows already read are still handed over.
        Deliver(rows);
    }
}

void PrintCheckReader::Deliver(std::vector<CheckedPicture>& rows)
{
    if (rows.empty())
        return;
    const std::size_t count = rows.size();
    {
        const std::lock_guard<std::mutex> lock(m_readyLock);
        std::move(rows.begin(), rows.end(), std::back_inserter(m_ready));
    }
    // Emptied so that ReadShare can fill the same vector with its next batch.
    rows.clear();
    m_done.fetch_add(count);
}

}  // namespace pixmetra
