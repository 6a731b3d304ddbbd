// A source that fetches fixed, aligned chunks through a read function and
// keeps the last one, so that the small reads of a header walk cost one
// system call per chunk. It stops fetching after a fixed number of bytes.
#pragma once

#include "picture/header/ByteSource.h"

#include <array>
#include <cstdint>
#include <functional>

namespace pixmetra::header {

inline constexpr std::size_t kChunkBytes = 4096;
// A header and its orientation tag lie in the first segments of a file;
// skipped segments cost no bytes, only the chunks holding their markers.
// The budget lets a JPEG walk fetch a chunk for each of its most segments
// (4096) and 1 MiB more, so that the segment count binds, not the bytes: a
// few milliseconds of reading.
inline constexpr std::uint64_t kMaxBytesFetched = 4096 * kChunkBytes + 1024 * 1024;

class ChunkedSource : public ByteSource {
public:
    // Fills up to count bytes from pos; the number filled, or -1 on a failure.
    using Fetch = std::function<long long(std::uint64_t pos, std::uint8_t* out, std::size_t count)>;

    ChunkedSource(std::uint64_t length, Fetch fetch, std::uint64_t budget = kMaxBytesFetched);

    std::size_t ReadSome(std::uint64_t pos, std::uint8_t* out, std::size_t count) override;
    std::uint64_t Length() const override { return m_nLength; }
    bool LimitReached() const override { return m_bLimitReached; }
    bool Failed() const override { return m_bFailed; }
    std::uint64_t BytesFetched() const { return m_nFetched; }

private:
    bool Load(std::uint64_t chunkStart);

    std::uint64_t m_nLength;
    Fetch m_fetch;
    std::uint64_t m_nBudget;
    std::uint64_t m_nFetched = 0;
    std::uint64_t m_nChunkStart = 0;
    std::size_t m_nChunkLength = 0;
    bool m_bChunkValid = false;
    bool m_bLimitReached = false;
    bool m_bFailed = false;
    std::array<std::uint8_t, kChunkBytes> m_chunk{};
};

}  // namespace pixmetra::header
