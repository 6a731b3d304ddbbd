// One reader of pixels per picture format. A source opens its file once,
// knows the picture's facts, and gives its rows, at a reduced scale where
// the format allows it, to a consumer: the preview's shrink to the size
// shown, the print's area average, a sheet or a lab file. Every consumer
// reads through the same source, so a picture looks the same in all of
// them.
#pragma once

#include "picture/decode/LoadResult.h"
#include "picture/decode/Operation.h"
#include "picture/decode/PictureFacts.h"
#include "picture/decode/PictureFile.h"

#include <QSize>

#include <climits>
#include <cstdint>
#include <memory>

namespace pixmetra {

// What a consumer asks for.
struct RowRequest {
    // The fewest pixels the rows may have, in the stored picture's axes: a
    // source that can read a picture smaller (JPEG's DCT scales, a HEIF
    // thumbnail, a PNG's first passes) picks the smallest of its sizes that
    // still covers this on both axes. The stored size asks for every pixel.
    QSize cover;
    // Only stored rows first to last (inclusive) are needed, as for a print
    // of a cut picture; a source may stop after the last one.
    int firstRow = 0;
    int lastRow = INT_MAX;
    // Every pixel at full precision, as printing needs: no progressive
    // JPEG stopped at its first scans, no HEIF thumbnail.
    bool exact = false;
};

// In which order a source's rows arrive.
enum class RowOrder {
    TopDown,
    BottomUp,
    Scattered,  // any order, in pieces (Adam7's passes, tiles): Pixels()
};

// What the rows are: size() of them together cover the stored picture; each
// row is size.width() pixels of four bytes laid out as layout says.
struct RowShape {
    QSize size;
    RowLayout layout = RowLayout::Rgba;
    RowOrder order = RowOrder::TopDown;
};

class RowConsumer {
public:
    virtual ~RowConsumer() = default;
    // Before the first row. False: the consumer cannot take these rows (its
    // memory limit), and the source ends with why's reason.
    virtual bool Begin(const PictureFacts& facts, const RowShape& shape, LoadResult& why) = 0;
    // Row y of shape.size.height() rows, whole.
    virtual void Row(int y, const std::uint8_t* pixels) = 0;
    // count pixels of row y from column x on, step columns apart; only
    // for RowOrder::Scattered.
    virtual void Pixels(int x, int y, const std::uint8_t* pixels, int count, int step) = 0;
    // After the last row; a source that fails or is cancelled does not
    // call it. False: the consumer could not finish.
    virtual bool End(LoadResult& why) = 0;
};

class PixelSource {
public:
    virtual ~PixelSource() = default;
    virtual const PictureFacts& Facts() const = 0;
    // Gives the rows to consumer; at most one call per source. Looks at
    // operation between rows: a cancelled read fails with
    // LoadFailure::Cancelled and calls no End.
    virtual LoadResult Read(const RowRequest& request, RowConsumer& consumer, Operation* operation) = 0;
};

// The source of file's format, its facts read; null with the reason in why
// when the file is no picture a source reads or its header is broken. The
// source shares the file: a reader that cannot stop in the middle may
// finish on a thread of its own after its caller has gone.
std::unique_ptr<PixelSource> OpenPixelSource(std::shared_ptr<const PictureFile> file, LoadResult& why);

// Reads source's rows into consumer in sRGB, RowLayout::Rgba, whatever the
// file's colours: the one colour step every consumer gets its rows through.
LoadResult ReadPixels(PixelSource& source, const RowRequest& request, RowConsumer& consumer, Operation* operation);

}  // namespace pixmetra
