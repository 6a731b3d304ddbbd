/*
 * Decodes one still frame of a GIF and gives the whole screen to a consumer as 32-bit pixels,
 * transparent wherever the frame does not reach. FindGifStillFrame picks the frame,
 * ReadGifImageLayout describes it, and DecodeGifImageRows calls the row lambda with decoded rows.
 * A plain frame goes out as full screen rows from top to bottom, with clearUpTo supplying those
 * above and below; an interlaced one goes out as runs of pixels at their places.
 */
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
#include <vector>

namespace pixmetra {

std::optional<LoadResult> ReadGifRows(const PictureFile& file, const RowRequest&, RowConsumer& consumer,
                                      PictureFacts& facts, Operation* operation)
{
    LoadResult failure;
    // The frame is read through a window as it decodes, never the whole file.
    const GifInput input = GifInput::FromReads(
        [&file](std::uint64_t pos, std::uint8_t* out, std::size_t count) { return file.ReadAt(pos, out, count); },
        static_cast<std::uint64_t>(file.Size()));
    // The first frame with an image within the per-frame limit, as the
    // animation's decoder takes it.
    const GifStillFrame still = FindGifStillFrame(input, kMaxCanvasPixels);
    const GifHeader& header = still.header;
    if (still.found == GifStillFrame::Found::ReadFailed) {
        return LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(EIO));
    }
    if (still.found == GifStillFrame::Found::NotGif || header.nScreenWidth == 0 || header.nScreenHeight == 0) {
        return LoadFailed(LoadFailure::Undecodable);
    }
    const int width = header.nScreenWidth;
    const int height = header.nScreenHeight;
    if (!FitsCanvasLimit(width, height)) {
        return LoadFailed(LoadFailure::OverLimits);
    }
    if (still.found == GifStillFrame::Found::NoImage) {
        return LoadFailed(LoadFailure::NoFrames);
    }
    const GifFrame& frame = still.frame;
    GifImageLayout layout;
    if (!ReadGifImageLayout(input, header.nColorTableSize, still.span, layout)) {
        return LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(EIO));  // no longer what the walk found
    }
    facts.stored = QSize(width, height);
    facts.alpha = true;
    // Clipped to the screen: with 100 columns, a frame 30 wide at 90 keeps 10, and one at 120 gets
    // left 100 and no columns. This keeps the writes below inside the line.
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
    // A plain row spans the screen and stays 0 on both sides of the frame; an interlaced one holds
    // only the frame's visible columns.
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
    bool readFailed = false;
    const auto row = [&](std::int32_t y, const std::uint8_t* indices) {
        // Rows below the screen are dropped, but decoding goes on: later passes of an interlaced
        // frame return to rows higher up.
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
            // Keeps clearUpTo's place, so that it resumes right below the last row given.
            next = top + y + 1;
        }
        Report(operation, y + 1, rows);
        return !Cancelled(operation);
    };
    if (!DecodeGifImageRows(input, layout, row, &readFailed)) {
        if (readFailed) {
            return LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(EIO));
        }
        // The row lambda stops the decoding by returning false on a cancel, so that case is told
        // apart from bad data here.
        return LoadFailed(Cancelled(operation) ? LoadFailure::Cancelled : LoadFailure::NoFrames);
    }
    if (!layout.bInterlaced) {
        // Wipes the last frame row from the line before giving the rest: at height 100, a frame of
        // 50 rows at 20 leaves rows 70 to 99.
        clearUpTo(height);
    }
    if (!consumer.End(failure)) {
        return failure ? LoadFailed(LoadFailure::Undecodable) : failure;
    }
    return LoadResult{};
}

}  // namespace pixmetra
