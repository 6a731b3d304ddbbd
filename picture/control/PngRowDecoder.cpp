/*
 * Turns a non-interlaced PNG into a smaller RGBA image by summing stored rows into one band of
 * accumulators and writing each finished band as one output row. DecodePngRows owns the libpng
 * structs and calls Run, which reads the header, fixes the shrink factor and loops over the rows.
 * libpng pulls its bytes through ReadBytes, and errors jump back to the setjmp in Run, so the
 * structs are freed in one place on success and failure alike. State carries the outcome between
 * the two.
 */
#include "picture/control/PngRowDecoder.h"

#include "picture/control/LoadCancel.h"
#include "picture/control/PictureFile.h"
#include "picture/control/PictureLimits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <png.h>
#include <vector>

namespace pixmetra {
namespace {

// A row may be this wide: 4 MiB of RGBA, far beyond any panorama.
constexpr png_uint_32 kMaxPngSide = 1u << 20;

struct Reader {
    const PictureFile* file = nullptr;
    std::uint64_t position = 0;
    const std::atomic<bool>* cancel = nullptr;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    std::size_t done = 0;
    while (done < count) {
        const long long n = reader->file->ReadAt(reader->position + done, out + done, count - done);
        // A short read just continues the loop; end of file, a read error or a cancelled load
        // leaves through png_error, so cancelling takes effect at the next read.
        if (n <= 0 || LoadCancelled(reader->cancel)) {
            png_error(png, "read");
        }
        done += static_cast<std::size_t>(n);
    }
    reader->position += count;
}

// libpng requires that an error handler never returns, hence the jump to Run's setjmp.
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
    std::vector<std::uint32_t> sums;
    PngRows result;
    bool interlaced = false;
    // Set before a deliberate jump; None leaves Run to choose between Cancelled and Undecodable.
    LoadFailure failure = LoadFailure::None;
};

void Run(State& state, const std::function<QSize(QSize)>& coverFor)
{
    png_structp png = state.png;
    png_infop info = state.info;
    if (setjmp(png_jmpbuf(png))) {
        if (state.failure == LoadFailure::None) {
            state.failure = LoadCancelled(state.reader.cancel) ? LoadFailure::Cancelled : LoadFailure::Undecodable;
        }
        // Drops a partly filled image, because the caller recognises failure by a null one.
        state.result.image = QImage();
        return;
    }
    // Must precede png_read_info so that libpng rejects larger headers; it also keeps both sides
    // within int.
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_set_read_fn(png, &state.reader, ReadBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        state.interlaced = true;
        return;
    }
    state.result.stored = QSize(static_cast<int>(width), static_cast<int>(height));
    // Palette, low-depth grey, 16-bit and transparency variants all become 8-bit RGBA; the filler
    // adds opaque alpha where there is none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // The loops below index four bytes a pixel, so any other row layout must stop here.
    if (png_get_rowbytes(png, info) != std::size_t{width} * 4) {
        state.failure = LoadFailure::Undecodable;
        png_longjmp(png, 1);
    }

    // Squares of factor x factor stored pixels make one pixel; the result
    // still covers what is asked.
    const QSize cover = coverFor(state.result.stored);
    // Rounding down and taking the smaller ratio keeps both sides covered: 4000 x 3000 for 900 x
    // 700 gives 4 and 4, so 1000 x 750. An empty cover side gives factor 1.
    const int factor = std::max(1, std::min(cover.width() > 0 ? int(width) / cover.width() : 1,
                                            cover.height() > 0 ? int(height) / cover.height() : 1));
    const int outWidth = (int(width) + factor - 1) / factor;
    const int outHeight = (int(height) + factor - 1) / factor;
    // The limit applies to the reduced size, so a stored picture beyond it can still load.
    if (!FitsCanvasLimit(outWidth, outHeight)) {
        state.failure = LoadFailure::OverLimits;
        png_longjmp(png, 1);
    }
    state.result.image = QImage(outWidth, outHeight, QImage::Format_RGBA8888);
    if (state.result.image.isNull()) {
        state.failure = LoadFailure::OverLimits;
        png_longjmp(png, 1);
    }
    state.row.resize(std::size_t{width} * 4);
    state.sums.assign(std::size_t(outWidth) * 4, 0);
    int rowsIn = 0;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, state.row.data(), nullptr);
        for (png_uint_32 x = 0; x < width; ++x) {
            std::uint32_t* sum = &state.sums[std::size_t(x / unsigned(factor)) * 4];
            const png_byte* pixel = &state.row[std::size_t{x} * 4];
            sum[0] += pixel[0];
            sum[1] += pixel[1];
            sum[2] += pixel[2];
            sum[3] += pixel[3];
        }
        ++rowsIn;
        // The last band may hold fewer than factor rows and is flushed at the final row.
        if (rowsIn == factor || y + 1 == height) {
            const int outY = int(y) / factor;
            std::uint8_t* out = state.result.image.scanLine(outY);
            for (int x = 0; x < outWidth; ++x) {
                // Edge blocks are averaged over the pixels they really have: width 10 with factor
                // 4 gives three columns, the last from 2 pixels.
                const int columns = std::min(factor, int(width) - x * factor);
                const std::uint32_t count = std::uint32_t(columns) * std::uint32_t(rowsIn);
                for (int c = 0; c < 4; ++c) {
                    std::uint32_t& sum = state.sums[std::size_t(x) * 4 + std::size_t(c)];
                    // Adding half the count rounds to nearest: a sum of 43 over 4 pixels gives 11,
                    // not 10.
                    out[x * 4 + c] = static_cast<std::uint8_t>((sum + count / 2) / count);
                    sum = 0;
                }
            }
            rowsIn = 0;
        }
    }
}

}  // namespace

std::optional<PngRows> DecodePngRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                     LoadResult& failure)
{
    State state;
    state.reader = Reader{&file, 0, CurrentLoadCancel()};
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (state.png == nullptr) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return PngRows{};
    }
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) {
        png_destroy_read_struct(&state.png, nullptr, nullptr);
        failure = LoadFailed(LoadFailure::OverLimits);
        return PngRows{};
    }
    Run(state, coverFor);
    png_destroy_read_struct(&state.png, &state.info, nullptr);
    // Tested before the null image, since an interlaced file is declined without setting failure.
    if (state.interlaced) {
        return std::nullopt;
    }
    if (state.result.image.isNull()) {
        failure = LoadFailed(state.failure == LoadFailure::None ? LoadFailure::Undecodable : state.failure);
    }
    return std::move(state.result);
}

}  // namespace pixmetra
