// A window of a file's bytes that moves to where the next byte is asked
// for, so that walking a GIF's blocks holds a few KiB of it and never the
// whole file. A read that fails or comes short (the file is shorter than
// it was when opened) ends the bytes there and is remembered.
#pragma once

#include "picture/gif/GifInput.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

namespace pixmetra::gif {

class ByteWindow {
public:
    static constexpr std::size_t kSize = 64 * 1024;

    // length is what the walk may reach: the input's length as the scanner
    // sees it.
    ByteWindow(const GifInput& input, std::uint64_t length) : m_input(input), m_nLength(length) {}

    std::uint64_t Length() const { return m_nLength; }
    bool Failed() const { return m_bFailed; }

    std::optional<std::uint8_t> Byte(std::uint64_t pos)
    {
        if (pos >= m_nStart && pos - m_nStart < m_bytes.size()) {
            return m_bytes[pos - m_nStart];
        }
        if (pos >= m_nBackStart && pos - m_nBackStart < m_nBackLength) {
            return m_back[pos - m_nBackStart];
        }
        if (m_bFailed || pos >= m_nLength) {
            return std::nullopt;
        }
        // A frame's facts lie in its first blocks, behind a walk that has
        // moved on over a large image: a few bytes there, and the window
        // stays where the walk goes on.
        if (pos < m_nStart) {
            return LoadBack(pos) ? std::optional<std::uint8_t>(m_back[0]) : std::nullopt;
        }
        return Load(pos) ? std::optional<std::uint8_t>(m_bytes[0]) : std::nullopt;
    }

    // count bytes at pos, at most the window's size, moving the window there
    // when they are not all in it; valid until the next call.
    const std::uint8_t* Span(std::uint64_t pos, std::uint64_t count)
    {
        if (count > kSize || pos > m_nLength || count > m_nLength - pos) {
            return nullptr;
        }
        if (pos >= m_nStart && pos - m_nStart <= m_bytes.size() && count <= m_bytes.size() - (pos - m_nStart)) {
            return m_bytes.data() + (pos - m_nStart);
        }
        if (m_bFailed || !Load(pos)) {
            return nullptr;
        }
        return m_bytes.data();
    }

private:
    // Enough for the largest colour table, read from behind the window while
    // a frame's image is decoded.
    static constexpr std::size_t kBackSize = 1024;

    bool LoadBack(std::uint64_t pos)
    {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kBackSize, m_nLength - pos));
        m_nBackStart = pos;
        m_nBackLength = 0;
        if (!m_input.Read(pos, m_back, count)) {
            m_bFailed = true;
            return false;
        }
        m_nBackLength = count;
        return true;
    }

    bool Load(std::uint64_t pos)
    {
        const std::uint64_t count = std::min<std::uint64_t>(kSize, m_nLength - pos);
        try {
            m_bytes.resize(static_cast<std::size_t>(count));
        } catch (const std::bad_alloc&) {
            m_bytes.clear();
            m_bFailed = true;
            return false;
        }
        m_nStart = pos;
        if (!m_input.Read(pos, m_bytes.data(), m_bytes.size())) {
            m_bytes.clear();
            m_bFailed = true;
            return false;
        }
        return true;
    }

    const GifInput& m_input;
    std::uint64_t m_nLength;
    std::uint64_t m_nStart = 0;
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_nBackStart = 0;
    std::size_t m_nBackLength = 0;
    std::uint8_t m_back[kBackSize] = {};
    bool m_bFailed = false;
};

}  // namespace pixmetra::gif
