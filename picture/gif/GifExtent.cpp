/*
 * Tells whether a GIF ends within the bytes read so far by walking all its frames, and sizes the
 * next read.
 */
#include "picture/gif/GifExtent.h"

#include "picture/gif/GifScanner.h"

#include <algorithm>

namespace pixmetra {

bool GifWalkEndsInside(const std::uint8_t* data, std::uint32_t length)
{
    GifHeader header;
    if (!GifScanner::ReadHeader(data, length, header))
        return false;
    GifScanner scanner;
    scanner.SetData(data, length, header.nColorTableSize);
    GifFrameSpan span;
    GifFrame frame;
    while (scanner.NextFrameSpan(span, frame)) {
    }
    if (static_cast<std::uint32_t>(scanner.ScanPos()) >= length)
        return false;
    const GifBlockKind kind = scanner.CurrentBlockKind();
    // A walk that stopped at another kind met a block that the data cuts short.
    return kind == GifBlockKind::Trailer || kind == GifBlockKind::Unrecognised;
}

std::uint64_t NextGifRead(std::uint64_t have, std::uint64_t fileSize)
{
    // From 0 bytes this gives 64 KiB, then 128 KiB.
    const std::uint64_t next = std::max<std::uint64_t>(kGifFirstRead, have * 2);
    return std::min(next, fileSize);
}

}  // namespace pixmetra
