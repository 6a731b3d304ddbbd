// HEIF (HEIC) and AVIF for printing: libheif decodes the primary image as
// stored, its turns left to the orientation the header reader gives, read
// from the file in the pieces libheif asks for.
#include "picture/decode/PrintRows.h"
#include "picture/decode/HeifHandles.h"

#include <algorithm>
#include <cmath>
#include <libheif/heif.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace pixmetra {
namespace {

struct FileReader {
    int descriptor = -1;
    std::int64_t size = 0;
    std::int64_t position = 0;
    PrintProgress* progress = nullptr;
};

std::int64_t Position(void* user)
{
    return static_cast<FileReader*>(user)->position;
}

int Read(void* data, size_t size, void* user)
{
    auto* reader = static_cast<FileReader*>(user);
    if (reader->progress != nullptr && reader->progress->cancel)
        return 1;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(reader->descriptor, static_cast<char*>(data) + done, size - done,
                                off_t(reader->position + std::int64_t(done)));
        if (n <= 0)
            return 1;
        done += std::size_t(n);
    }
    reader->position += std::int64_t(size);
    return 0;
}

int Seek(std::int64_t position, void* user)
{
    auto* reader = static_cast<FileReader*>(user);
    if (position < 0 || position > reader->size)
        return 1;
    reader->position = position;
    return 0;
}

heif_reader_grow_status WaitForSize(std::int64_t target, void* user)
{
    return target <= static_cast<FileReader*>(user)->size ? heif_reader_grow_status_size_reached
                                                          : heif_reader_grow_status_size_beyond_eof;
}

// libheif counts its own steps; the rows handed on are counted after them.
void StartProgress(heif_progress_step, int maxProgress, void* user)
{
    auto* progress = static_cast<PrintProgress*>(user);
    progress->total = std::max(1, maxProgress) * 2;
    progress->done = 0;
}

void OnProgress(heif_progress_step, int step, void* user)
{
    static_cast<PrintProgress*>(user)->done = step;
}

QByteArray IccProfile(heif_image_handle* handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    QByteArray icc(int(heif_image_handle_get_raw_color_profile_size(handle)), '\0');
    if (icc.isEmpty() || heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        return {};
    return icc;
}

// libheif decodes the whole picture. An 8-bit one stays in its 4:2:0
// planes, 1.5 bytes a pixel beside the decoder's own frame, and turns into
// RGB row by row; deeper ones are converted to RGB by libheif, 3 bytes a
// pixel more.
constexpr std::int64_t kMaxHeifPixels = 120'000'000;

// Y'CbCr to R'G'B' as the file's nclx box says (BT.601 and full range when
// it has none, as libheif takes it).
class YcbcrRows {
public:
    explicit YcbcrRows(heif_image_handle* handle)
    {
        heif_color_profile_nclx* nclx = nullptr;
        if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx != nullptr) {
            switch (nclx->matrix_coefficients) {
            case heif_matrix_coefficients_ITU_R_BT_709_5: m_kr = 0.2126, m_kb = 0.0722; break;
            case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance: m_kr = 0.2627, m_kb = 0.0593; break;
            default: break;
            }
            m_full = nclx->full_range_flag != 0;
            heif_nclx_color_profile_free(nclx);
        }
    }

    // One row of 4:2:0 planes (chroma at half the width) to RGB.
    void Row(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int width, std::uint8_t* rgb) const
    {
        const double kg = 1.0 - m_kr - m_kb;
        const double lumaScale = m_full ? 1.0 : 255.0 / 219.0;
        const double chromaScale = m_full ? 1.0 : 255.0 / 224.0;
        const double lumaOffset = m_full ? 0.0 : 16.0;
        for (int x = 0; x < width; ++x) {
            const double luma = (y[x] - lumaOffset) * lumaScale;
            const double b = (cb[x / 2] - 128.0) * chromaScale;
            const double r = (cr[x / 2] - 128.0) * chromaScale;
            const double red = luma + 2.0 * (1.0 - m_kr) * r;
            const double blue = luma + 2.0 * (1.0 - m_kb) * b;
            const double green = (luma - m_kr * red - m_kb * blue) / kg;
            rgb[std::size_t(x) * 3] = Clamp(red);
            rgb[std::size_t(x) * 3 + 1] = Clamp(green);
            rgb[std::size_t(x) * 3 + 2] = Clamp(blue);
        }
    }

private:
    static std::uint8_t Clamp(double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); }

    double m_kr = 0.299;
    double m_kb = 0.114;
    bool m_full = true;
};

}  // namespace

PrintPicture DecodeHeifForPrint(int descriptor, const DecodeTarget& target, PrintProgress* progress)
{
    PrintPicture result;
    static const heif_reader kReader = {1, Position, Read, Seek, WaitForSize};
    const off_t size = lseek(descriptor, 0, SEEK_END);
    FileReader reader{descriptor, std::int64_t(size), 0, progress};
    const heif::Context context(heif_context_alloc());
    if (!context || size <= 0 ||
        heif_context_read_from_reader(context.get(), &kReader, &reader, nullptr).code != heif_error_Ok) {
        result.cancelled = progress != nullptr && progress->cancel;
        result.failure = kCannotDecode;
        return result;
    }
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok) {
        result.failure = kCannotDecode;
        return result;
    }
    const heif::Handle handle(rawHandle);
    if (std::int64_t(heif_image_handle_get_ispe_width(handle.get())) * heif_image_handle_get_ispe_height(handle.get()) >
        kMaxHeifPixels) {
        result.failure = kTooLarge;
        return result;
    }
    const QByteArray icc = IccProfile(handle.get());
    const heif::Options options(heif_decoding_options_alloc());
    // The header reader's orientation carries irot and imir, as for every
    // other format: libheif must not turn the pixels as well.
    options->ignore_transformations = 1;
    if (progress != nullptr) {
        options->start_progress = StartProgress;
        options->on_progress = OnProgress;
        options->progress_user_data = progress;
    }
    // 8-bit pictures as Y'CbCr 4:2:0 planes (what phones and encoders
    // store), anything else as RGB from libheif.
    const bool planes = heif_image_handle_get_luma_bits_per_pixel(handle.get()) == 8 &&
                        heif_image_handle_get_chroma_bits_per_pixel(handle.get()) == 8;
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, planes ? heif_colorspace_YCbCr : heif_colorspace_RGB,
                          planes ? heif_chroma_420 : heif_chroma_interleaved_RGB, options.get())
            .code != heif_error_Ok) {
        result.cancelled = progress != nullptr && progress->cancel;
        result.failure = kCannotDecode;
        return result;
    }
    const heif::Image image(rawImage);
    const heif_channel first = planes ? heif_channel_Y : heif_channel_interleaved;
    int stride = 0;
    const std::uint8_t* pixels = heif_image_get_plane_readonly(image.get(), first, &stride);
    int cbStride = 0;
    int crStride = 0;
    const std::uint8_t* cb = planes ? heif_image_get_plane_readonly(image.get(), heif_channel_Cb, &cbStride) : nullptr;
    const std::uint8_t* cr = planes ? heif_image_get_plane_readonly(image.get(), heif_channel_Cr, &crStride) : nullptr;
    const int width = heif_image_get_width(image.get(), first);
    const int height = heif_image_get_height(image.get(), first);
    if (pixels == nullptr || (planes && (cb == nullptr || cr == nullptr)) ||
        width < target.crop.left + target.crop.width || height < target.crop.top + target.crop.height) {
        result.failure = kCannotDecode;
        return result;
    }
    RowSink sink(target.crop, target.width, target.height, icc);
    if (!sink.Ready()) {
        result.failure = kTooLarge;
        return result;
    }
    const YcbcrRows ycbcr(handle.get());
    std::vector<std::uint8_t> row(planes ? std::size_t(width) * 3 : 0);
    const int last = target.crop.top + target.crop.height;
    if (progress != nullptr) {
        progress->total = 2LL * last;
        progress->done = last;
    }
    for (int y = target.crop.top; y < last; ++y) {
        if (progress != nullptr && progress->cancel) {
            result.cancelled = true;
            return result;
        }
        if (planes) {
            ycbcr.Row(pixels + std::size_t(y) * std::size_t(stride), cb + std::size_t(y / 2) * std::size_t(cbStride),
                      cr + std::size_t(y / 2) * std::size_t(crStride), width, row.data());
            sink.Add(y, row.data());
        } else {
            sink.Add(y, pixels + std::size_t(y) * std::size_t(stride));
        }
        if (progress != nullptr)
            progress->done = last + y + 1;
    }
    result.pixels = sink.Take();
    return result;
}

}  // namespace pixmetra
