// An input as the GIF code reads it, with one reader for both kinds.
#pragma once

#include "picture/gif/GifInput.h"
#include "picture/gif/detail/ByteReader.h"
#include "picture/gif/detail/ByteWindow.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace pixmetra::gif {

// An input as the GIF code reads it: bytes in memory as they are, a file
// through a window. Positions stay below 2^31, as the scanner's do.
class InputReader {
public:
    explicit InputReader(const GifInput& input)
    {
        constexpr std::uint64_t kMaxLength = 0x7FFFFFFF;
        if (input.Memory() != nullptr) {
            m_reader.emplace(input.Memory(), static_cast<std::uint32_t>(std::min(input.Length(), kMaxLength)));
        } else {
            m_window.emplace(input, std::min(input.Length(), kMaxLength));
            m_reader.emplace(*m_window);
        }
    }
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    const ByteReader& Bytes() const { return *m_reader; }
    // A read failed or came short: what was read after it is not the file's.
    bool Failed() const { return m_window && m_window->Failed(); }

private:
    std::optional<ByteWindow> m_window;
    std::optional<ByteReader> m_reader;
};

}  // namespace pixmetra::gif
