// What reading a JPEG's entropy-coded data takes: the file read forward in
// chunks, the bits of a scan with its stuffed bytes and markers taken out,
// and Huffman tables checked as they are built.
#pragma once

#include "picture/header/JpegScanWalk.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace pixmetra::jpegdc {

// Reads the file forward a chunk at a time, never past its length.
class ByteInput {
public:
    ByteInput(std::uint64_t length, const JpegFetch& fetch, const std::function<bool()>& keepGoing);

    // The next byte, or -1 at the end, on a failed read or when told to stop.
    int Next()
    {
        if (m_at == m_filled && !Refill()) {
            return -1;
        }
        return m_buffer[m_at++];
    }

    // Passes over count bytes without reading those beyond the chunk.
    void Skip(std::uint64_t count);

    bool Stopped() const { return m_stopped; }

private:
    bool Refill();

    std::uint64_t m_length;
    const JpegFetch& m_fetch;
    const std::function<bool()>& m_keepGoing;
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_next = 0;  // file position of the chunk after this one
    std::size_t m_at = 0;
    std::size_t m_filled = 0;
    bool m_stopped = false;
};

// A marker's second byte, as one found in entropy-coded data or between
// segments gives it; kDataEnd when the data ends first.
constexpr int kDataEnd = -1;
constexpr int kNoMarker = -2;

// The bits of one scan, most significant first. Past a marker or the end of
// the data it gives zero bits, as a decoder does, but remembers that a code
// took more bits than the data held.
class ScanBits {
public:
    explicit ScanBits(ByteInput& input) : m_input(input) {}

    // At least 57 bits in the buffer, real or past the data.
    void Fill()
    {
        while (m_count <= 56) {
            FillByte();
        }
    }

    // The next n bits (1 to 16) without taking them; needs Fill first.
    int Peek(int n) const { return int(m_bits >> (64 - n)); }

    void Take(int n)
    {
        if (n > m_count - m_padding) {
            m_short = true;
        }
        m_bits <<= n;
        m_count -= n;
        if (m_count < m_padding) {
            m_padding = m_count;
        }
    }

    int Get(int n)
    {
        Fill();
        const int value = Peek(n);
        Take(n);
        return value;
    }

    // A code needed bits beyond the data, or beyond a marker within it.
    bool Short() const { return m_short; }

    // At a restart: the rest of the bits dropped, then the marker that must
    // follow, which is restart marker number `number`.
    bool Restart(int number);

    // After a scan's last block: the marker that follows its data, found
    // past any bytes left over (which a decoder also passes over).
    int EndOfScan();

private:
    void FillByte();
    void Drop()
    {
        m_bits = 0;
        m_count = 0;
        m_padding = 0;
    }

    ByteInput& m_input;
    std::uint64_t m_bits = 0;
    int m_count = 0;
    int m_padding = 0;  // of m_count, the zero bits past the data
    int m_marker = kNoMarker;
    bool m_short = false;
};

// Past the data of a scan this reader does not decode: the marker after
// it, restart markers and stuffed bytes taken as data.
int SkipEntropyData(ByteInput& input);

// Between segments: the next marker, past stray bytes.
int NextMarker(ByteInput& input);

class HuffmanTable {
public:
    // False for counts and values that make no prefix code, or a DC table
    // with a symbol over 15 (a difference of more than 15 bits).
    bool Build(const std::uint8_t counts[16], const std::uint8_t* values, int total, bool dc);

    // The next symbol, or -1 for bits that are no code of the table.
    int Decode(ScanBits& bits) const
    {
        bits.Fill();
        const int fast = m_fast[bits.Peek(kFastBits)];
        if (fast != 0) {
            bits.Take(fast >> 8);
            return fast & 0xFF;
        }
        return DecodeLong(bits);
    }

private:
    static constexpr int kFastBits = 9;
    int DecodeLong(ScanBits& bits) const;

    std::int32_t m_maxCode[18] = {};  // the largest code of each length; -1: none
    std::int32_t m_offset[17] = {};   // from a code of each length to its value's index
    std::uint8_t m_values[256] = {};
    std::uint16_t m_fast[1 << kFastBits] = {};  // length << 8 | symbol for the short codes
};

}  // namespace pixmetra::jpegdc
