/*
 * Answers small reads out of one cached chunk and fetches another only when a read leaves it.
 * ReadSome splits a request at chunk boundaries and has Load bring in each piece; a short count
 * means the end of the data, a spent budget or a failed fetch, and the flags tell the last two
 * apart.
 */
#include "picture/header/ChunkedSource.h"

#include <cstring>
#include <utility>

namespace pixmetra::header {

ChunkedSource::ChunkedSource(std::uint64_t length, Fetch fetch, std::uint64_t budget)
    : m_nLength(length), m_fetch(std::move(fetch)), m_nBudget(budget)
{
}

bool ChunkedSource::Load(std::uint64_t chunkStart)
{
    if (m_bChunkValid && m_nChunkStart == chunkStart)
        return true;
    if (m_bFailed)
        return false;
    // Relies on chunkStart lying below m_nLength, which ReadSome checks first; otherwise this
    // would wrap.
    const std::uint64_t left = m_nLength - chunkStart;
    const std::size_t wanted = left < kChunkBytes ? static_cast<std::size_t>(left) : kChunkBytes;
    // Checked before fetching, so a refusal leaves the cached chunk intact and still readable.
    if (m_nFetched + wanted > m_nBudget) {
        m_bLimitReached = true;
        return false;
    }
    std::size_t filled = 0;
    while (filled < wanted) {
        const long long n = m_fetch(chunkStart + filled, m_chunk.data() + filled, wanted - filled);
        if (n < 0) {
            m_bFailed = true;
            // Earlier rounds of this loop may have overwritten part of the old chunk.
            m_bChunkValid = false;
            return false;
        }
        if (n == 0)
            break;  // the file became shorter since its size was taken
        filled += static_cast<std::size_t>(n);
    }
    m_nFetched += wanted;
    m_nChunkStart = chunkStart;
    m_nChunkLength = filled;
    m_bChunkValid = true;
    return true;
}

std::size_t ChunkedSource::ReadSome(std::uint64_t pos, std::uint8_t* out, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const std::uint64_t at = pos + done;
        if (at >= m_nLength)
            break;
        // Position 5000 gives chunk start 4096 and offset 904.
        const std::uint64_t chunkStart = at - at % kChunkBytes;
        if (!Load(chunkStart))
            break;
        const std::uint64_t offset = at - chunkStart;
        if (offset >= m_nChunkLength)
            break;
        const std::size_t available = m_nChunkLength - static_cast<std::size_t>(offset);
        const std::size_t n = available < count - done ? available : count - done;
        std::memcpy(out + done, m_chunk.data() + offset, n);
        done += n;
    }
    return done;
}

}  // namespace pixmetra::header
