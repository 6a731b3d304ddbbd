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
        if (pos - m_nStart < m_bytes.size() && pos >= m_nStart) {
            return m_bytes[pos - m_nStart];
        }
        if (m_bFailed || pos >= m_nLength || !Load(pos)) {
            return std::nullopt;
        }
        return m_bytes[0];
    }

private:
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
    bool m_bFailed = false;
};

}  // namespace pixmetra::gif
