#include "picture/header/RawStream.h"

#include <cstdio>
#include <cstring>

namespace pixmetra {

RawStream::RawStream(std::uint64_t length, Read read) : m_nLength(length), m_read(std::move(read))
{
}

int RawStream::read(void* out, size_t size, size_t count)
{
    if (size == 0 || count == 0 || m_nPos >= m_nLength)
        return 0;
    const std::uint64_t wanted = std::uint64_t(size) * count;
    // A product that wrapped round 64 bits does not divide back to count; such a request reads
    // nothing.
    if (wanted / size != count)
        return 0;
    const std::uint64_t left = m_nLength - m_nPos;
    const std::size_t n = std::size_t(wanted < left ? wanted : left);
    const std::size_t got = m_read(m_nPos, static_cast<std::uint8_t*>(out), n);
    m_nPos += got;
    // Only whole items are reported, but the position moves by bytes: with 10 bytes left, 3 items
    // of 4 return 2 and leave the stream at its end.
    return int(got / size);
}

int RawStream::seek(INT64 offset, int whence)
{
    INT64 base = 0;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = INT64(m_nPos); break;
    case SEEK_END: base = INT64(m_nLength); break;
    default: return -1;
    }
    // Past the end stays at the end, as LibRaw's own streams do.
    INT64 to = offset < 0 && -offset > base ? 0 : base + offset;
    // The clamp keeps m_nPos within the length, which the subtraction in read relies on.
    if (to > INT64(m_nLength))
        to = INT64(m_nLength);
    m_nPos = std::uint64_t(to);
    return 0;
}

int RawStream::get_char()
{
    std::uint8_t byte = 0;
    if (read(&byte, 1, 1) != 1)
        return -1;
    return byte;
}

char* RawStream::gets(char* out, int count)
{
    if (count <= 0 || m_nPos >= m_nLength)
        return nullptr;
    int n = 0;
    while (n < count - 1) {
        const int c = get_char();
        if (c < 0)
            break;
        out[n++] = char(c);
        if (c == '\n')
            break;
    }
    out[n] = '\0';
    return n > 0 ? out : nullptr;
}

int RawStream::scanf_one(const char* format, void* value)
{
    // Numbers LibRaw reads as text are short: skip blanks, take what could be one.
    int c = get_char();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0)
        c = get_char();
    char text[32] = {};
    int n = 0;
    // The blank that ends the number is consumed too, so the next read starts after it.
    while (c >= 0 && n < int(sizeof text) - 1 && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != 0) {
        text[n++] = char(c);
        c = get_char();
    }
    if (n == 0)
        return EOF;
    return std::sscanf(text, format, value);
}

bool OpenRaw(LibRaw& raw, RawStream& stream)
{
    raw.imgdata.params.max_raw_memory_mb = kMaxRawMemoryMb;
    // LibRaw's own notes on damaged data go to stderr; the reader's
    // failure is what the user is told.
    raw.set_dataerror_handler(nullptr, nullptr);
    return raw.open_datastream(&stream) == LIBRAW_SUCCESS && raw.imgdata.sizes.width > 0 &&
           raw.imgdata.sizes.height > 0;
}

int OrientationOfFlip(int flip)
{
    // The inverse of LibRaw's table from EXIF orientations to flips.
    static constexpr int kOrientation[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    // Flips with bit 2 set give orientations 5 to 8, those that exchange the sides; flip 5, for
    // example, gives 8.
    return kOrientation[flip & 7];
}

}  // namespace pixmetra
