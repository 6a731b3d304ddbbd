#include "picture/decode/PngRowDecoder.h"

#include "picture/decode/PictureFile.h"
#include "picture/decode/PictureLimits.h"
#include "picture/decode/RowReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <optional>
#include <png.h>
#include <vector>

namespace pixmetra {
namespace {

// A row may be this wide: 4 MiB of RGBA, far beyond any panorama.
constexpr png_uint_32 kMaxPngSide = 1u << 20;

struct Reader {
    const PictureFile* file = nullptr;
    std::uint64_t position = 0;
    Operation* operation = nullptr;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    std::size_t done = 0;
    while (done < count) {
        const long long n = reader->file->ReadAt(reader->position + done, out + done, count - done);
        if (n <= 0 || Cancelled(reader->operation)) {
            png_error(png, "read");
        }
        done += static_cast<std::size_t>(n);
    }
    reader->position += count;
}

void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp)
{
}

// What the decode of one file holds; kept outside the frame that calls
// setjmp, so that nothing there changes between setjmp and a longjmp.
struct State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Reader reader;
    std::vector<png_byte> row;
    RowConsumer* consumer = nullptr;
    PictureFacts* facts = nullptr;
    const RowRequest* request = nullptr;
    std::vector<png_byte> reduced;  // the first passes' pixels, side by side
    LoadResult failure;
    bool finished = false;
};

// Adam7: where each pass's pixels start and how far apart they lie.
constexpr int kStartX[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kStartY[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr int kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
// The grid the passes up to this one fill together: every kGridX-th pixel
// of every kGridY-th row.
constexpr int kGridX[7] = {8, 4, 4, 2, 2, 1, 1};
constexpr int kGridY[7] = {8, 8, 4, 4, 2, 2, 1};

// The last pass a preview of cover needs: the first whose grid has as many
// pixels; 6, every pass, for an exact read or a cover that needs them all.
int LastPassFor(const RowRequest& request, png_uint_32 width, png_uint_32 height)
{
    if (request.exact || request.cover.isEmpty()) {
        return 6;
    }
    for (int pass = 0; pass < 6; ++pass) {
        const std::int64_t columns = (std::int64_t{width} + kGridX[pass] - 1) / kGridX[pass];
        const std::int64_t rows = (std::int64_t{height} + kGridY[pass] - 1) / kGridY[pass];
        if (columns >= request.cover.width() && rows >= request.cover.height()) {
            return FitsCanvasLimit(columns, rows) ? pass : 6;
        }
    }
    return 6;
}

// The colours a PNG states besides a profile.
PngColourChunks ColourChunks(png_structp png, png_infop info)
{
    PngColourChunks chunks;
    int intent = 0;
    chunks.srgb = png_get_sRGB(png, info, &intent) != 0;
    double gamma = 0.0;
    if (png_get_gAMA(png, info, &gamma) != 0 && gamma > 0.0) {
        chunks.gamma = gamma;
    }
    std::array<double, 8> c{};
    if (png_get_cHRM(png, info, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]) != 0) {
        chunks.chromaticities = c;
    }
    return chunks;
}

void Run(State& state)
{
    png_structp png = state.png;
    png_infop info = state.info;
    if (setjmp(png_jmpbuf(png))) {
        if (state.failure) {
            state.failure =
                LoadFailed(Cancelled(state.reader.operation) ? LoadFailure::Cancelled : LoadFailure::Undecodable);
        }
        return;
    }
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_set_read_fn(png, &state.reader, ReadBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    PictureFacts& facts = *state.facts;
    facts.stored = QSize(static_cast<int>(width), static_cast<int>(height));
    png_charp iccName = nullptr;
    int iccCompression = 0;
    png_bytep icc = nullptr;
    png_uint_32 iccBytes = 0;
    if (png_get_iCCP(png, info, &iccName, &iccCompression, &icc, &iccBytes) != 0 && icc != nullptr) {
        facts.icc = QByteArray(reinterpret_cast<const char*>(icc), qsizetype(iccBytes));
    }
    facts.png = ColourChunks(png, info);
    const int colourType = png_get_color_type(png, info);
    // Every layout is expanded to straight alpha, 255 where there is none.
    facts.alpha = true;
    facts.grey = (colourType & PNG_COLOR_MASK_COLOR) == 0;
    if (!FitsRowDecodeLimit(width, height)) {
        state.failure = LoadFailed(LoadFailure::OverLimits);
        png_longjmp(png, 1);
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{width} * 4) {
        state.failure = LoadFailed(LoadFailure::Undecodable);
        png_longjmp(png, 1);
    }
    RowConsumer& consumer = *state.consumer;
    // A preview of an interlaced picture stops after the passes it needs:
    // their pixels, side by side, make the picture at a reduced size.
    const int lastPass = interlaced ? LastPassFor(*state.request, width, height) : 6;
    const int reducedWidth = int((width + png_uint_32(kGridX[lastPass]) - 1) / png_uint_32(kGridX[lastPass]));
    const int reducedHeight = int((height + png_uint_32(kGridY[lastPass]) - 1) / png_uint_32(kGridY[lastPass]));
    const RowShape shape =
        lastPass < 6 ? RowShape{QSize(reducedWidth, reducedHeight), RowLayout::Rgba, RowOrder::TopDown}
                     : RowShape{facts.stored, RowLayout::Rgba, interlaced ? RowOrder::Scattered : RowOrder::TopDown};
    if (!consumer.Begin(facts, shape, state.failure)) {
        if (state.failure) {
            state.failure = LoadFailed(LoadFailure::OverLimits);
        }
        png_longjmp(png, 1);
    }

    state.row.resize(std::size_t{width} * 4);
    if (!interlaced) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, state.row.data(), nullptr);
            consumer.Row(int(y), state.row.data());
            Report(state.reader.operation, y + 1, height);
        }
        state.finished = consumer.End(state.failure);
        return;
    }
    // Without libpng's interlace handling each call gives one row of one
    // pass, holding only that pass's pixels; Adam7 says where they fall.
    const auto rowsOf = [height](int pass) {
        return kStartY[pass] < int(height) ? (int(height) - kStartY[pass] + kStepY[pass] - 1) / kStepY[pass] : 0;
    };
    long long allRows = 0;
    for (int pass = 0; pass <= lastPass; ++pass) {
        allRows += kStartX[pass] < int(width) ? rowsOf(pass) : 0;
    }
    // The first pass alone is the reduced picture itself, row by row, so it
    // goes to the consumer as it is read, without a picture held beside it.
    const bool firstPassOnly = lastPass == 0;
    if (lastPass < 6 && !firstPassOnly) {
        state.reduced.assign(std::size_t(reducedWidth) * std::size_t(reducedHeight) * 4, 0);
    }
    long long rowsRead = 0;
    for (int pass = 0; pass <= lastPass; ++pass) {
        if (kStartX[pass] >= int(width)) {
            continue;  // libpng gives no rows for an empty pass
        }
        const int columns = (int(width) - kStartX[pass] + kStepX[pass] - 1) / kStepX[pass];
        for (int y = kStartY[pass]; y < int(height); y += kStepY[pass]) {
            png_read_row(png, state.row.data(), nullptr);
            if (lastPass == 6) {
                consumer.Pixels(kStartX[pass], y, state.row.data(), columns, kStepX[pass]);
            } else if (firstPassOnly) {
                consumer.Row(y / kGridY[0], state.row.data());
            } else {
                // Each pixel of these passes lies on the grid of the last one.
                png_byte* line =
                    state.reduced.data() + std::size_t(y / kGridY[lastPass]) * std::size_t(reducedWidth) * 4;
                for (int i = 0; i < columns; ++i) {
                    const int x = (kStartX[pass] + i * kStepX[pass]) / kGridX[lastPass];
                    std::memcpy(line + std::size_t(x) * 4, state.row.data() + std::size_t(i) * 4, 4);
                }
            }
            Report(state.reader.operation, ++rowsRead, allRows);
        }
    }
    // The passes after the last one needed are never read.
    for (int y = 0; y < reducedHeight && lastPass < 6 && !firstPassOnly; ++y) {
        consumer.Row(y, state.reduced.data() + std::size_t(y) * std::size_t(reducedWidth) * 4);
    }
    state.finished = consumer.End(state.failure);
}

}  // namespace

std::optional<LoadResult> ReadPngRows(const PictureFile& file, const RowRequest& request, RowConsumer& consumer,
                                      PictureFacts& facts, Operation* operation)
{
    State state;
    state.reader = Reader{&file, 0, operation};
    state.consumer = &consumer;
    state.facts = &facts;
    state.request = &request;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (state.png == nullptr) {
        return LoadFailed(LoadFailure::OverLimits);
    }
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) {
        png_destroy_read_struct(&state.png, nullptr, nullptr);
        return LoadFailed(LoadFailure::OverLimits);
    }
    Run(state);
    png_destroy_read_struct(&state.png, &state.info, nullptr);
    if (state.finished) {
        return LoadResult{};
    }
    return state.failure ? LoadFailed(LoadFailure::Undecodable) : state.failure;
}

std::optional<ScaledStill> DecodePngRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                         LoadResult& failure, Operation* operation)
{
    return DecodeScaled(ReadPngRows, file, coverFor, failure, operation);
}

}  // namespace pixmetra
