// The one way the header readers reach a picture's bytes: reads at a
// position that are refused beyond the end of the data or the source's
// budget. Positions are 64-bit so that position + count never wraps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pixmetra::header {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Copies up to count bytes from pos; the number copied, short at the end.
    virtual std::size_t ReadSome(std::uint64_t pos, std::uint8_t* out, std::size_t count) = 0;
    // The length of the data in bytes.
    virtual std::uint64_t Length() const = 0;

    // The budget ran out: the bytes may exist but were not read.
    virtual bool LimitReached() const { return false; }
    // The system refused a read.
    virtual bool Failed() const { return false; }

    bool Read(std::uint64_t pos, std::uint8_t* out, std::size_t count) { return ReadSome(pos, out, count) == count; }
};

class MemorySource : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t length) : m_pData(data), m_nLength(data == nullptr ? 0 : length)
    {
    }

    std::size_t ReadSome(std::uint64_t pos, std::uint8_t* out, std::size_t count) override;
    std::uint64_t Length() const override { return m_nLength; }

private:
    const std::uint8_t* m_pData;
    std::uint64_t m_nLength;
};

enum class Endian { Little, Big };

std::optional<std::uint8_t> ReadU8(ByteSource& source, std::uint64_t pos);
std::optional<std::uint16_t> ReadU16(ByteSource& source, std::uint64_t pos, Endian endian);
std::optional<std::uint32_t> ReadU24(ByteSource& source, std::uint64_t pos, Endian endian);
std::optional<std::uint32_t> ReadU32(ByteSource& source, std::uint64_t pos, Endian endian);
// True when the bytes at pos equal the count bytes of expected.
bool Matches(ByteSource& source, std::uint64_t pos, const char* expected, std::size_t count);

}  // namespace pixmetra::header
