// The one way the GIF code reads its input: every access names a position
// and is refused when it would reach past the end. Positions are 64-bit so
// that position + length never wraps.
#pragma once

#include "picture/gif/detail/ByteWindow.h"

#include <cstdint>
#include <optional>

namespace pixmetra::gif {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::uint32_t length) : m_pData(data), m_nLength(data == nullptr ? 0 : length)
    {
    }

    // Bytes of a file seen through a window that moves to where they are
    // asked for; a Span there is at most the window's size and lasts until
    // the next access.
    explicit ByteReader(ByteWindow& window) : m_pData(nullptr), m_pWindow(&window), m_nLength(window.Length()) {}

    std::uint64_t Length() const { return m_nLength; }

    // True when count bytes starting at pos all lie within the data.
    bool Contains(std::uint64_t pos, std::uint64_t count) const { return pos <= m_nLength && count <= m_nLength - pos; }

    std::optional<std::uint8_t> Byte(std::uint64_t pos) const
    {
        if (!Contains(pos, 1)) {
            return std::nullopt;
        }
        if (m_pWindow != nullptr) {
            return m_pWindow->Byte(pos);
        }
        return m_pData[pos];
    }

    // 16-bit little-endian field.
    std::optional<std::uint16_t> U16(std::uint64_t pos) const
    {
        if (!Contains(pos, 2)) {
            return std::nullopt;
        }
        if (m_pWindow != nullptr) {
            const std::optional<std::uint8_t> low = m_pWindow->Byte(pos);
            const std::optional<std::uint8_t> high = m_pWindow->Byte(pos + 1);
            if (!low || !high) {
                return std::nullopt;
            }
            return static_cast<std::uint16_t>(*low | (*high << 8));
        }
        return static_cast<std::uint16_t>(m_pData[pos] | (m_pData[pos + 1] << 8));
    }

    // Start of count bytes at pos, or null when they do not all lie within the data.
    const std::uint8_t* Span(std::uint64_t pos, std::uint64_t count) const
    {
        if (!Contains(pos, count)) {
            return nullptr;
        }
        if (m_pWindow != nullptr) {
            return m_pWindow->Span(pos, count);
        }
        return m_pData + pos;
    }

private:
    const std::uint8_t* m_pData;
    ByteWindow* m_pWindow = nullptr;
    std::uint64_t m_nLength;
};

}  // namespace pixmetra::gif
