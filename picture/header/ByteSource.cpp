/*
 * Serves reads from a memory buffer and builds integer and signature reads on top of any
 * ByteSource. The helpers go through Read, which succeeds only when the full count arrives, so a
 * value cut off by the end of the data or by a source's budget yields nullopt or false, never a
 * partial number.
 */
#include "picture/header/ByteSource.h"

#include <cstring>

namespace pixmetra::header {

std::size_t MemorySource::ReadSome(std::uint64_t pos, std::uint8_t* out, std::size_t count)
{
    // Also covers a null buffer, whose length is 0, and keeps the subtraction below from wrapping.
    if (pos >= m_nLength)
        return 0;
    const std::uint64_t available = m_nLength - pos;
    const std::size_t n = available < count ? static_cast<std::size_t>(available) : count;
    std::memcpy(out, m_pData + pos, n);
    return n;
}

namespace {

std::optional<std::uint32_t> ReadUnsigned(ByteSource& source, std::uint64_t pos, std::size_t count, Endian endian)
{
    // Room for four bytes, so count must not exceed 4.
    std::uint8_t bytes[4] = {};
    if (!source.Read(pos, bytes, count))
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Takes the most significant byte first in either order: bytes 34 12 read as little-endian
        // visit index 1, then 0, and give 0x1234.
        const std::size_t index = endian == Endian::Big ? i : count - 1 - i;
        value = (value << 8) | bytes[index];
    }
    return value;
}

}  // namespace

std::optional<std::uint8_t> ReadU8(ByteSource& source, std::uint64_t pos)
{
    std::uint8_t byte = 0;
    if (!source.Read(pos, &byte, 1))
        return std::nullopt;
    return byte;
}

std::optional<std::uint16_t> ReadU16(ByteSource& source, std::uint64_t pos, Endian endian)
{
    const std::optional<std::uint32_t> value = ReadUnsigned(source, pos, 2, endian);
    if (!value)
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

std::optional<std::uint32_t> ReadU24(ByteSource& source, std::uint64_t pos, Endian endian)
{
    return ReadUnsigned(source, pos, 3, endian);
}

std::optional<std::uint32_t> ReadU32(ByteSource& source, std::uint64_t pos, Endian endian)
{
    return ReadUnsigned(source, pos, 4, endian);
}

bool Matches(ByteSource& source, std::uint64_t pos, const char* expected, std::size_t count)
{
    std::uint8_t bytes[16] = {};
    // The size test must precede the read, which would otherwise overrun the array.
    if (count > sizeof bytes || !source.Read(pos, bytes, count))
        return false;
    return std::memcmp(bytes, expected, count) == 0;
}

}  // namespace pixmetra::header
