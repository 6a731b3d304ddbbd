/*
 * Turns palette indices into the variable-width LZW codes of GIF. LzwEncode keeps extending the
 * current string while StringTable knows it; when it does not, the string's code goes to BitPacker
 * and the longer string enters the table. Code width, next free code and table contents must start
 * over together at each clear code, or the decoder loses step.
 */
#include "tests/picture/support/GifLzw.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace pixmetra::test {
namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

class BitPacker {
public:
    explicit BitPacker(std::size_t reserve) { m_bytes.reserve(static_cast<qsizetype>(reserve)); }

    void Put(int code, int bits)
    {
        // Fewer than 8 bits are left over between calls, so a 12-bit code needs at most 19 of the
        // 32 bits.
        m_nBits |= static_cast<std::uint32_t>(code) << m_nCount;
        m_nCount += bits;
        while (m_nCount >= 8) {
            m_bytes.append(static_cast<char>(m_nBits & 0xFF));
            m_nBits >>= 8;
            m_nCount -= 8;
        }
    }

    QByteArray Finish()
    {
        if (m_nCount > 0) {
            m_bytes.append(static_cast<char>(m_nBits & 0xFF));
        }
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    std::uint32_t m_nBits = 0;
    int m_nCount = 0;
};

// String table: (prefix code, next index) to code, open addressing. Twice
// the table's codes keeps the probes short.
class StringTable {
public:
    // Must run before the first Find or Add. The array starts as zeros, and zero is the key of
    // prefix 0 with index 0, not the mark of an empty slot.
    void Clear() { m_keys.fill(kEmpty); }

    int Find(int prefix, std::uint8_t index) const
    {
        const std::uint32_t key = Key(prefix, index);
        // The probe ends because at most half of the slots are ever filled: the encoder clears the
        // table once the codes reach 4096.
        for (std::uint32_t slot = Slot(key);; slot = (slot + 1) & kMask) {
            if (m_keys[slot] == kEmpty) {
                return -1;
            }
            if (m_keys[slot] == key) {
                return m_codes[slot];
            }
        }
    }

    // Does not look for duplicates; the encoder adds a pair only after Find has returned -1 for
    // it.
    void Add(int prefix, std::uint8_t index, int code)
    {
        const std::uint32_t key = Key(prefix, index);
        std::uint32_t slot = Slot(key);
        while (m_keys[slot] != kEmpty) {
            slot = (slot + 1) & kMask;
        }
        m_keys[slot] = key;
        m_codes[slot] = static_cast<std::uint16_t>(code);
    }

private:
    static constexpr std::uint32_t kSlots = 2 * kTableSize;
    static constexpr std::uint32_t kMask = kSlots - 1;
    // No real key can equal this: prefixes stay below 4096, so keys stay below 2^20.
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    static std::uint32_t Key(int prefix, std::uint8_t index)
    {
        return (static_cast<std::uint32_t>(prefix) << 8) | index;
    }
    // The product wraps at 32 bits, and its top 13 bits pick one of the 8192 slots.
    static std::uint32_t Slot(std::uint32_t key) { return (key * 2654435761u) >> 19 & kMask; }

    std::array<std::uint32_t, kSlots> m_keys{};
    std::array<std::uint16_t, kSlots> m_codes{};
};

}  // namespace

int LzwMinCodeSize(int maxIndex)
{
    int size = 2;
    // Index 3 still fits 2 bits, index 4 needs 3.
    while ((1 << size) <= maxIndex) {
        ++size;
    }
    return size;
}

QByteArray LzwEncode(const std::vector<std::uint8_t>& pixels, int minCodeSize, LzwStats* stats)
{
    if (minCodeSize < 2 || minCodeSize > 8) {
        throw std::invalid_argument("LZW minimum code size outside 2..8");
    }
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    LzwStats counted;
    BitPacker out(pixels.size() / 2 + 16);
    const auto put = [&](int code, int bits) {
        out.Put(code, bits);
        ++counted.codes;
        counted.widestCode = std::max(counted.widestCode, bits);
    };

    auto table = std::make_unique<StringTable>();
    table->Clear();
    int bits = minCodeSize + 1;
    int next = clear + 2;
    put(clear, bits);
    // The decoder enters each string one code later than we do, so it widens
    // its codes after reading the code we wrote while next was 2^bits.
    const auto putString = [&](int code) {
        put(code, bits);
        if (next == (1 << bits) && bits < kMaxCodeBits) {
            ++bits;
        }
    };

    int current = -1;
    for (std::uint8_t index : pixels) {
        if (index >= clear) {
            throw std::invalid_argument("palette index above what the code size holds");
        }
        if (current < 0) {
            current = index;
            continue;
        }
        const int found = table->Find(current, index);
        if (found >= 0) {
            current = found;
            continue;
        }
        putString(current);
        // The new string is entered after the code is written, so putString compares the width
        // with the value of next before this step.
        table->Add(current, index, next++);
        if (next == kTableSize) {
            put(clear, bits);
            ++counted.clears;
            table->Clear();
            bits = minCodeSize + 1;
            next = clear + 2;
        }
        // The index that did not fit starts the next string, also after a clear.
        current = index;
    }
    // Writes the string still open at the end. Without pixels there is none, and the output is
    // just the clear and end codes.
    if (current >= 0) {
        putString(current);
    }
    put(end, bits);
    if (stats != nullptr) {
        *stats = counted;
    }
    return out.Finish();
}

}  // namespace pixmetra::test
