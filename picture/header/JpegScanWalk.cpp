/*
 * Steps through a JPEG's markers over a window of at most 64 KiB, so memory use does not grow with
 * the file. WalkJpegScans takes marker codes and header fields from Next, jumps over segment
 * bodies with Skip and searches a scan's data with FindFF; all three move one shared position, so
 * they can follow each other in any order. Next and FindFF signal every kind of end alike, and
 * EndOfData then reads the reader's flags to tell a failed read and a stop from plain end of data.
 */
#include "picture/header/JpegScanWalk.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pixmetra {
namespace {

constexpr std::size_t kWalkChunk = 64 * 1024;

// Reads forward through the file a chunk at a time.
class Reader {
public:
    Reader(std::uint64_t length, const JpegFetch& fetch, const std::function<bool()>& keepGoing)
        : m_length(length), m_fetch(fetch), m_keepGoing(keepGoing), m_buffer(kWalkChunk)
    {
    }

    // The next byte, or -1 at the end or on a failure.
    int Next()
    {
        if (m_at == m_filled && !Refill()) {
            return -1;
        }
        ++m_pos;
        return m_buffer[m_at++];
    }

    // Passes over count bytes, reading none of those beyond the chunk.
    void Skip(std::uint64_t count)
    {
        // With 100 bytes left in the chunk, a count of 300 empties it and moves m_pos by 300; the
        // next Refill fetches from there. m_pos may pass the file's end here, which Refill checks
        // for.
        const std::uint64_t inChunk = m_filled - m_at;
        if (count <= inChunk) {
            m_at += std::size_t(count);
        } else {
            m_at = m_filled = 0;
        }
        m_pos += count;
    }

    // Moves to the next 0xFF byte of entropy-coded data; false at the end.
    bool FindFF()
    {
        // The 0xFF found stays unread, so the Next that follows returns it.
        for (;;) {
            if (m_at == m_filled && !Refill()) {
                return false;
            }
            const void* ff = std::memchr(m_buffer.data() + m_at, 0xFF, m_filled - m_at);
            if (ff) {
                const std::size_t to = std::size_t(static_cast<const std::uint8_t*>(ff) - m_buffer.data());
                m_pos += to - m_at;
                m_at = to;
                return true;
            }
            m_pos += m_filled - m_at;
            m_at = m_filled;
        }
    }

    bool Failed() const { return m_failed; }
    bool Stopped() const { return m_stopped; }

private:
    bool Refill()
    {
        m_at = m_filled = 0;
        // Must come before the subtraction below, which would wrap when Skip has gone past the
        // end.
        if (m_pos >= m_length) {
            return false;
        }
        if (m_keepGoing && !m_keepGoing()) {
            m_stopped = true;
            return false;
        }
        const std::size_t want = std::size_t(std::min<std::uint64_t>(kWalkChunk, m_length - m_pos));
        const long long got = m_fetch(m_pos, m_buffer.data(), want);
        if (got < 0) {
            m_failed = true;
            return false;
        }
        // A short read is enough: m_pos advances only with bytes consumed, so the next fetch
        // continues right behind them. Zero bytes count as the end, with neither flag set.
        m_filled = std::size_t(got);
        return m_filled > 0;
    }

    std::uint64_t m_length;
    const JpegFetch& m_fetch;
    const std::function<bool()>& m_keepGoing;
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_pos = 0;  // of the next byte
    // While m_at < m_filled, m_buffer[m_at] is the file's byte at m_pos; whatever moves one must
    // move the other or empty the chunk.
    std::size_t m_at = 0;
    std::size_t m_filled = 0;
    bool m_failed = false;
    bool m_stopped = false;
};

constexpr int kSos = 0xDA;
constexpr int kEoi = 0xD9;

// Markers without a length field; reading one after them would take unrelated bytes for a
// segment's size.
bool IsStandalone(int marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

JpegWalkEnd EndOfData(const Reader& reader)
{
    return reader.Failed() ? JpegWalkEnd::ReadFailed : reader.Stopped() ? JpegWalkEnd::Stopped : JpegWalkEnd::DataEnds;
}

}  // namespace

JpegWalk WalkJpegScans(std::uint64_t length, const JpegFetch& fetch,
                       const std::function<bool(const JpegScanHeader&)>& onScan, const std::function<bool()>& keepGoing)
{
    JpegWalk walk;
    Reader reader(length, fetch, keepGoing);
    if (reader.Next() != 0xFF || reader.Next() != 0xD8) {
        walk.end = reader.Failed() ? JpegWalkEnd::ReadFailed : JpegWalkEnd::Malformed;
        return walk;
    }
    bool inScan = false;
    for (;;) {
        // Between segments a decoder passes over stray bytes; in a scan's
        // data 0xFF 0x00 is a data byte and a restart marker is part of it.
        int marker = -1;
        for (;;) {
            if (inScan ? !reader.FindFF() : false) {
                walk.end = EndOfData(reader);
                return walk;
            }
            int byte = reader.Next();
            if (byte < 0) {
                walk.end = EndOfData(reader);
                return walk;
            }
            if (byte != 0xFF) {
                continue;
            }
            // Any number of 0xFF may fill the space before a marker's code: FF FF D9 gives D9.
            do {
                byte = reader.Next();
            } while (byte == 0xFF);
            if (byte < 0) {
                walk.end = EndOfData(reader);
                return walk;
            }
            if (byte == 0x00 || (inScan && byte >= 0xD0 && byte <= 0xD7)) {
                continue;
            }
            marker = byte;
            break;
        }
        // Segments after a scan's data are passed over by their length again, until the next scan
        // header.
        inScan = false;
        if (marker == kEoi) {
            walk.end = JpegWalkEnd::EndMarker;
            return walk;
        }
        if (IsStandalone(marker)) {
            continue;
        }
        const int high = reader.Next();
        const int low = reader.Next();
        if (low < 0) {
            walk.end = EndOfData(reader);
            return walk;
        }
        // The length counts its own two bytes: 00 11 is 17, leaving 15 to skip. Below 2 that
        // difference would be negative and become a huge unsigned count.
        const int segment = high << 8 | low;
        if (segment < 2) {
            walk.end = JpegWalkEnd::Malformed;
            return walk;
        }
        if (marker != kSos) {
            reader.Skip(std::uint64_t(segment - 2));
            continue;
        }
        JpegScanHeader scan;
        scan.components = reader.Next();
        // Two length bytes, the component count, two per component and three at the end: 12 for
        // three components. The upper limit also keeps the loop below within ids.
        if (scan.components < 1 || scan.components > 4 || segment != 6 + 2 * scan.components) {
            walk.end = scan.components < 0 ? EndOfData(reader) : JpegWalkEnd::Malformed;
            return walk;
        }
        for (int i = 0; i < scan.components; ++i) {
            scan.ids[i] = reader.Next();
            reader.Next();  // the table selectors
        }
        scan.spectralStart = reader.Next();
        scan.spectralEnd = reader.Next();
        if (reader.Next() < 0) {  // successive approximation
            walk.end = EndOfData(reader);
            return walk;
        }
        // Counted before the call, so a scan at which onScan stops is included.
        ++walk.scans;
        if (!onScan(scan)) {
            walk.end = JpegWalkEnd::Stopped;
            return walk;
        }
        inScan = true;
    }
}

}  // namespace pixmetra
