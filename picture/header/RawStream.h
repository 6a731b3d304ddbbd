// LibRaw reading a camera raw file through a bounded read function instead
// of opening the name again: every byte it asks for goes through the same
// budget as the other header readers, and its own allocations are capped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <libraw/libraw.h>
#include <memory>
#include <utility>

namespace pixmetra {

class RawStream : public LibRaw_abstract_datastream {
public:
    // Copies up to count bytes from pos; the number copied, short at the end or on a failure.
    using Read = std::function<std::size_t(std::uint64_t pos, std::uint8_t* out, std::size_t count)>;

    RawStream(std::uint64_t length, Read read);

    int valid() override { return 1; }
    int read(void* out, size_t size, size_t count) override;
    int seek(INT64 offset, int whence) override;
    INT64 tell() override { return INT64(m_nPos); }
    INT64 size() override { return INT64(m_nLength); }
    int get_char() override;
    char* gets(char* out, int count) override;
    int scanf_one(const char* format, void* value) override;
    int eof() override { return m_nPos >= m_nLength ? 1 : 0; }
    void* make_jas_stream() override { return nullptr; }

private:
    std::uint64_t m_nLength;
    Read m_read;
    std::uint64_t m_nPos = 0;
};

// LibRaw's own allocations for one file; a 100 Mpx sensor's values take 200 MiB.
inline constexpr unsigned kMaxRawMemoryMb = 1024;

// Sets raw's memory limit and reads its metadata from stream; false when
// LibRaw does not take the file as a camera raw file. The stream must
// outlive every later use of raw.
bool OpenRaw(LibRaw& raw, RawStream& stream);

// A camera raw file opened by LibRaw over a bounded read: the one way every
// reader of raw files (the header, the preview, printing) opens one. Raw is
// LibRaw or a class of its own derived from it; the stream outlives it.
template <typename Raw>
struct OpenedRaw {
    OpenedRaw(std::uint64_t length, RawStream::Read read) : stream(length, std::move(read)) {}
    RawStream stream;
    Raw raw;
};

// Null when LibRaw does not take the file as a camera raw file. On the
// heap: LibRaw's state is large.
template <typename Raw = LibRaw>
std::unique_ptr<OpenedRaw<Raw>> OpenRawFile(std::uint64_t length, RawStream::Read read)
{
    auto opened = std::make_unique<OpenedRaw<Raw>>(length, std::move(read));
    if (!OpenRaw(opened->raw, opened->stream))
        return nullptr;
    return opened;
}

// LibRaw's flip (bit 2: sides exchanged, bit 1: upside down, bit 0: mirrored) as an EXIF orientation.
int OrientationOfFlip(int flip);

}  // namespace pixmetra
