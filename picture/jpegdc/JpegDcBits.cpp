/*
 * Turns a JPEG's bytes into markers, scan bits and Huffman symbols. ByteInput fetches the file
 * chunk by chunk, and the marker searches and ScanBits draw on the same ByteInput, so one carries
 * on where the other stopped. ScanBits reads ahead of the codes it hands out: a marker it meets on
 * the way is held until Restart or EndOfScan collects it. A HuffmanTable decodes only after its
 * Build has succeeded.
 */
#include "picture/jpegdc/JpegDcBits.h"

#include <algorithm>

namespace pixmetra::jpegdc {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr int kFill = 0xFF;
constexpr int kFirstRestart = 0xD0;
constexpr int kLastRestart = 0xD7;

// The first marker after fill bytes; a stuffed zero is data, and so is a
// restart marker where restartsAreData.
int NextMarkerPast(ByteInput& input, bool restartsAreData)
{
    for (;;) {
        int byte = input.Next();
        if (byte < 0) {
            return kDataEnd;
        }
        if (byte != kFill) {
            continue;
        }
        // A marker may follow several fill bytes: FF FF D9 gives D9. FF 00 is a data byte, so the
        // search goes on behind it.
        do {
            byte = input.Next();
        } while (byte == kFill);
        if (byte < 0) {
            return kDataEnd;
        }
        const bool restart = byte >= kFirstRestart && byte <= kLastRestart;
        if (byte != 0 && !(restartsAreData && restart)) {
            return byte;
        }
    }
}

}  // namespace

ByteInput::ByteInput(std::uint64_t length, const JpegFetch& fetch, const std::function<bool()>& keepGoing)
    : m_length(length), m_fetch(fetch), m_keepGoing(keepGoing), m_buffer(kChunkBytes)
{
}

// With 10 bytes left in the chunk and a count of 50, the file position moves on by 40 and the
// chunk is dropped. Running past the file's end shows at the next Refill.
void ByteInput::Skip(std::uint64_t count)
{
    const std::uint64_t inChunk = m_filled - m_at;
    if (count <= inChunk) {
        m_at += std::size_t(count);
        return;
    }
    m_next += count - inChunk;
    m_at = m_filled = 0;
}

// Emptying the buffer first keeps m_at equal to m_filled after a failure, so later calls of Next
// come back here and give -1 again.
bool ByteInput::Refill()
{
    m_at = m_filled = 0;
    if (m_stopped || m_next >= m_length) {
        return false;
    }
    if (m_keepGoing && !m_keepGoing()) {
        // Kept for good, so that callers can tell a cancellation from the end of the data.
        m_stopped = true;
        return false;
    }
    const std::size_t want = std::size_t(std::min<std::uint64_t>(kChunkBytes, m_length - m_next));
    const long long got = m_fetch(m_next, m_buffer.data(), want);
    if (got <= 0) {
        // A failed read counts as the end of the file, and the fetch is not tried again.
        m_next = m_length;
        return false;
    }
    // A short read is accepted, and the next one starts where it ended.
    m_filled = std::min(std::size_t(got), want);
    m_next += m_filled;
    return true;
}

// Adds eight bits in each call, real ones or zeros. Fill calls it with m_count at 56 or less,
// which keeps the shift below from going negative.
void ScanBits::FillByte()
{
    if (m_marker == kNoMarker) {
        int byte = m_input.Next();
        if (byte == kFill) {
            int next = m_input.Next();
            while (next == kFill) {
                next = m_input.Next();
            }
            // After FF 00 no marker is set and byte is still FF, which then goes in as data.
            if (next != 0) {
                m_marker = next < 0 ? kDataEnd : next;
            }
        } else if (byte < 0) {
            m_marker = kDataEnd;
        }
        if (m_marker == kNoMarker) {
            m_bits |= std::uint64_t(byte) << (56 - m_count);
            m_count += 8;
            return;
        }
    }
    m_count += 8;
    m_padding += 8;
}

// Fill may have run into the marker already, in which case m_marker holds it; otherwise it has to
// be the next thing in the input. Clearing m_marker lets real data flow again.
bool ScanBits::Restart(int number)
{
    Drop();
    int marker = m_marker;
    m_marker = kNoMarker;
    if (marker == kNoMarker) {
        // Anything but the marker itself here is damage a decoder has to
        // guess its way past.
        if (m_input.Next() != kFill) {
            return false;
        }
        do {
            marker = m_input.Next();
        } while (marker == kFill);
    }
    return marker == kFirstRestart + number;
}

int ScanBits::EndOfScan()
{
    Drop();
    const int marker = m_marker;
    m_marker = kNoMarker;
    return marker == kNoMarker ? NextMarker(m_input) : marker;
}

int SkipEntropyData(ByteInput& input)
{
    return NextMarkerPast(input, true);
}

int NextMarker(ByteInput& input)
{
    return NextMarkerPast(input, false);
}

bool HuffmanTable::Build(const std::uint8_t counts[16], const std::uint8_t* values, int total, bool dc)
{
    int sum = 0;
    for (int l = 0; l < 16; ++l) {
        sum += counts[l];
    }
    if (sum != total || total > 256) {
        return false;
    }
    // Zero means no short code and sends Decode to DecodeLong. A real entry is never zero, since
    // its length is at least 1.
    std::fill(std::begin(m_fast), std::end(m_fast), std::uint16_t{0});
    std::copy_n(values, total, m_values);
    // Codes of each length follow the last of the length before, doubled;
    // a length whose codes run out of its bits (or use the all-ones code,
    // which only marks padding) is no prefix code.
    std::int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[length - 1];
        // If two codes of length 2 (00, 01) come first, length 3 starts at code 100 with index 2:
        // the offset is 2 - 4 = -2, and code 4 finds value 2.
        m_offset[length] = index - code;
        for (int k = 0; k < count; ++k, ++index, ++code) {
            if (dc && m_values[index] > 15) {
                return false;
            }
            if (length <= kFastBits) {
                const int shift = kFastBits - length;
                const auto entry = std::uint16_t(length << 8 | m_values[index]);
                std::fill_n(m_fast + (code << shift), 1 << shift, entry);
            }
        }
        m_maxCode[length] = count > 0 ? code - 1 : -1;
        if (code >= (std::int32_t{1} << length)) {
            return false;
        }
        code <<= 1;
    }
    m_maxCode[17] = 0x7FFFFFFF;
    return true;
}

// Decode has filled the bits and ruled out codes of up to 9 bits. The first length whose largest
// code is not below the bits is the right one; on failure no bits are taken.
int HuffmanTable::DecodeLong(ScanBits& bits) const
{
    for (int length = kFastBits + 1; length <= 16; ++length) {
        const int code = bits.Peek(length);
        if (code <= m_maxCode[length]) {
            bits.Take(length);
            return m_values[m_offset[length] + code];
        }
    }
    return -1;
}

}  // namespace pixmetra::jpegdc
