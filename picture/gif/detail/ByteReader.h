// The one way the GIF code reads its input: every access names a position
// and is refused when it would reach past the end. Positions are 64-bit so
// that position + length never wraps.
#pragma once

#include <cstdint>
#include <optional>

namespace pixmetra::gif {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::uint32_t length) : m_pData(data), m_nLength(data == nullptr ? 0 : length)
    {
    }

    std::uint64_t Length() const { return m_nLength; }

    // True when count bytes starting at pos all lie within the data.
    bool Contains(std::uint64_t pos, std::uint64_t count) const { return pos <= m_nLength && count <= m_nLength - pos; }

    std::optional<std::uint8_t> Byte(std::uint64_t pos) const
    {
        if (!Contains(pos, 1)) {
            return std::nullopt;
        }
        return m_pData[pos];
    }

    // 16-bit little-endian field.
    std::optional<std::uint16_t> U16(std::uint64_t pos) const
    {
        if (!Contains(pos, 2)) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(m_pData[pos] | (m_pData[pos + 1] << 8));
    }

    // Start of count bytes at pos, or null when they do not all lie within the data.
    const std::uint8_t* Span(std::uint64_t pos, std::uint64_t count) const
    {
        return Contains(pos, count) ? m_pData + pos : nullptr;
    }

private:
    const std::uint8_t* m_pData;
    std::uint64_t m_nLength;
};

}  // namespace pixmetra::gif
