#include "picture/decode/PngRowDecoder.h"

#include "picture/decode/LoadCancel.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/PictureLimits.h"
#include "picture/shrink/BoxShrink.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <png.h>
#include <optional>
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
        if (n <= 0 || LoadCancelled(reader->cancel)) {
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
    std::optional<BoxShrink> shrink;
    ScaledStill result;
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
        state.result.image = QImage();
        return;
    }
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_set_read_fn(png, &state.reader, ReadBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    state.result.stored = QSize(static_cast<int>(width), static_cast<int>(height));
    png_charp iccName = nullptr;
    int iccCompression = 0;
    png_bytep icc = nullptr;
    png_uint_32 iccBytes = 0;
    if (png_get_iCCP(png, info, &iccName, &iccCompression, &icc, &iccBytes) != 0 && icc != nullptr) {
        state.result.icc = QByteArray(reinterpret_cast<const char*>(icc), qsizetype(iccBytes));
    }
    if (!FitsRowDecodeLimit(width, height)) {
        state.failure = LoadFailure::OverLimits;
        png_longjmp(png, 1);
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{width} * 4) {
        state.failure = LoadFailure::Undecodable;
        png_longjmp(png, 1);
    }

    const QSize cover = coverFor(state.result.stored);
    state.shrink.emplace(int(width), int(height),
                         BoxShrink::FactorFor(int(width), int(height), cover.width(), cover.height()), interlaced);
    BoxShrink& shrink = *state.shrink;
    if (!FitsCanvasLimit(shrink.OutWidth(), shrink.OutHeight())) {
        state.failure = LoadFailure::OverLimits;
        png_longjmp(png, 1);
    }
    QImage& image = state.result.image;
    image = QImage(shrink.OutWidth(), shrink.OutHeight(), QImage::Format_RGBA8888);
    if (image.isNull()) {
        state.failure = LoadFailure::OverLimits;
        png_longjmp(png, 1);
    }
    const auto deliver = [&image](int y, const std::uint8_t* pixels) {
        std::copy(pixels, pixels + std::size_t(image.width()) * 4, image.scanLine(y));
    };
    state.row.resize(std::size_t{width} * 4);
    if (!interlaced) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, state.row.data(), nullptr);
            shrink.AddRow(int(y), state.row.data(), deliver);
        }
        shrink.Finish(deliver);
        return;
    }
    // Without libpng's interlace handling each call gives one row of one
    // pass, holding only that pass's pixels; Adam7 says where they fall.
    static constexpr int kStartX[7] = {0, 4, 0, 2, 0, 1, 0};
    static constexpr int kStartY[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr int kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr int kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
    for (int pass = 0; pass < 7; ++pass) {
        if (kStartX[pass] >= int(width)) {
            continue;  // libpng gives no rows for an empty pass
        }
        const int columns = (int(width) - kStartX[pass] + kStepX[pass] - 1) / kStepX[pass];
        for (int y = kStartY[pass]; y < int(height); y += kStepY[pass]) {
            png_read_row(png, state.row.data(), nullptr);
            shrink.AddPixels(kStartX[pass], y, state.row.data(), columns, kStepX[pass]);
        }
    }
    shrink.Finish(deliver);
}

}  // namespace

std::optional<ScaledStill> DecodePngRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                     LoadResult& failure)
{
    State state;
    state.reader = Reader{&file, 0, CurrentLoadCancel()};
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (state.png == nullptr) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return ScaledStill{};
    }
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) {
        png_destroy_read_struct(&state.png, nullptr, nullptr);
        failure = LoadFailed(LoadFailure::OverLimits);
        return ScaledStill{};
    }
    Run(state, coverFor);
    png_destroy_read_struct(&state.png, &state.info, nullptr);
    if (state.result.image.isNull()) {
        failure = LoadFailed(state.failure == LoadFailure::None ? LoadFailure::Undecodable : state.failure);
    }
    return std::move(state.result);
}

}  // namespace pixmetra
