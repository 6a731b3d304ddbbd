#include "picture/decode/GifRowReader.h"

#include "picture/decode/PictureFile.h"
#include "picture/decode/PictureLimits.h"
#include "picture/gif/GifFrameDecoder.h"
#include "picture/gif/GifInput.h"
#include "picture/gif/GifScanner.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace pixmetra {

std::optional<QByteArray> ReadGifStill(const PictureFile& file, LoadResult* why)
{
    LoadResult ignored;
    LoadResult& failure = why ? *why : ignored;
    const GifInput input = GifInput::FromReads(
        [&file](std::uint64_t pos, std::uint8_t* out, std::size_t count) { return file.ReadAt(pos, out, count); },
        static_cast<std::uint64_t>(file.Size()));
    const GifStillFrame still = FindGifStillFrame(input, kMaxCanvasPixels);
    switch (still.found) {
    case GifStillFrame::Found::Image: break;
    case GifStillFrame::Found::NoImage:
        // The header the walk read, and the trailer at once.
        return QByteArray(reinterpret_cast<const char*>(still.headerBytes.data()),
                          static_cast<qsizetype>(still.headerBytes.size())) +
               '\x3B';
    case GifStillFrame::Found::NotGif: failure = LoadFailed(LoadFailure::Undecodable); return std::nullopt;
    case GifStillFrame::Found::ReadFailed:
        failure = LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(EIO));
        return std::nullopt;
    }
    try {
        QByteArray chunk(static_cast<qsizetype>(GifFrameChunkLength(still.headerBytes, still.span)), Qt::Uninitialized);
        if (!ReadGifFrameChunk(input, still.headerBytes, still.span, reinterpret_cast<std::uint8_t*>(chunk.data()))) {
            // Shorter now than when the walk went over it.
            failure = LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(EIO));
            return std::nullopt;
        }
        return chunk;
    } catch (const std::bad_alloc&) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return std::nullopt;
    }
}

std::optional<LoadResult> ReadGifRows(const PictureFile& file, const RowRequest&, RowConsumer& consumer,
                                      PictureFacts& facts, Operation* operation)
{
    LoadResult failure;
    const std::optional<QByteArray> data = ReadGifStill(file, &failure);
    if (!data) {
        return failure;
    }
    if (data->size() > qsizetype{UINT32_MAX}) {
        return LoadFailed(LoadFailure::FileTooLarge);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data->constData());
    const auto length = static_cast<std::uint32_t>(data->size());
    GifHeader header;
    if (!GifScanner::ReadHeader(bytes, length, header) || header.nScreenWidth == 0 || header.nScreenHeight == 0) {
        return LoadFailed(LoadFailure::Undecodable);
    }
    const int width = header.nScreenWidth;
    const int height = header.nScreenHeight;
    if (!FitsCanvasLimit(width, height)) {
        return LoadFailed(LoadFailure::OverLimits);
    }
    // The first frame with an image within the per-frame limit, as the
    // animation's decoder takes it.
    GifScanner scanner;
    scanner.SetData(bytes, length, header.nColorTableSize);
    GifFrameSpan span;
    GifFrame frame;
    GifImageLayout layout;
    bool found = false;
    while (!found && scanner.NextFrameSpan(span, frame)) {
        found = ReadGifImageLayout(bytes, length, header.nColorTableSize, span, layout) &&
                std::int64_t{layout.nFrameWidth} * layout.nFrameHeight <= kMaxCanvasPixels;
    }
    if (!found) {
        return LoadFailed(LoadFailure::NoFrames);
    }
    facts.stored = QSize(width, height);
    facts.alpha = true;
    const int left = std::min(frame.nLeft, width);
    const int top = std::min(frame.nTop, height);
    const int columns = std::clamp(width - left, 0, layout.nWidth);
    const int rows = std::clamp(height - top, 0, layout.nHeight);
    // Interlaced rows come pass by pass: scattered, the screen around the
    // frame counting as transparent. Otherwise every screen row comes in order.
    const RowOrder order = layout.bInterlaced ? RowOrder::Scattered : RowOrder::TopDown;
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "palette entries are given as B, G, R, A");
    if (!consumer.Begin(facts, RowShape{facts.stored, RowLayout::Bgra, order}, failure)) {
        return failure ? LoadFailed(LoadFailure::OverLimits) : failure;
    }
    std::vector<std::uint32_t> line(std::size_t(layout.bInterlaced ? std::max(columns, 1) : width), 0);
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(line.data());
    int next = 0;  // the next screen row to give, top down
    const auto clearUpTo = [&](int end) {
        std::fill(line.begin(), line.end(), 0u);
        for (; next < end; ++next) {
            consumer.Row(next, pixels);
        }
    };
    if (!layout.bInterlaced) {
        clearUpTo(top);
    }
    const bool decoded = DecodeGifImageRows(bytes, length, layout, [&](std::int32_t y, const std::uint8_t* indices) {
        if (y >= rows) {
            return !Cancelled(operation);
        }
        std::uint32_t* into = line.data() + (layout.bInterlaced ? 0 : left);
        for (int x = 0; x < columns; ++x) {
            into[x] = layout.palette[indices[x]];
        }
        if (layout.bInterlaced) {
            // A frame beside the screen has no pixels on it.
            if (columns > 0) {
                consumer.Pixels(left, top + y, pixels, columns, 1);
            }
        } else {
            consumer.Row(top + y, pixels);
            next = top + y + 1;
        }
        Report(operation, y + 1, rows);
        return !Cancelled(operation);
    });
    if (!decoded) {
        return LoadFailed(Cancelled(operation) ? LoadFailure::Cancelled : LoadFailure::NoFrames);
    }
    if (!layout.bInterlaced) {
        clearUpTo(height);
    }
    if (!consumer.End(failure)) {
        return failure ? LoadFailed(LoadFailure::Undecodable) : failure;
    }
    return LoadResult{};
}

}  // namespace pixmetra
