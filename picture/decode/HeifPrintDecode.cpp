// HEIF (HEIC) and AVIF for printing: the source decodes the primary image
// as the file shows it (cut and turned); the stored rows the print asks for
// are gathered from it through the header's orientation, so that the print
// turns them once, as for every other format.
#include "picture/decode/HeifSource.h"
#include "picture/decode/PrintRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace pixmetra {
namespace {

// Y'CbCr to R'G'B' as the file's nclx box says (BT.601 and full range when
// it has none, as libheif takes it).
class YcbcrRows {
public:
    explicit YcbcrRows(const std::optional<heif_color_profile_nclx>& nclx)
    {
        if (nclx) {
            switch (nclx->matrix_coefficients) {
            case heif_matrix_coefficients_ITU_R_BT_709_5: m_kr = 0.2126, m_kb = 0.0722; break;
            case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance: m_kr = 0.2627, m_kb = 0.0593; break;
            default: break;
            }
            m_full = nclx->full_range_flag != 0;
        }
    }

    // One pixel of 4:2:0 planes to RGB.
    void Pixel(std::uint8_t y, std::uint8_t cb, std::uint8_t cr, std::uint8_t* rgb) const
    {
        const double kg = 1.0 - m_kr - m_kb;
        const double lumaScale = m_full ? 1.0 : 255.0 / 219.0;
        const double chromaScale = m_full ? 1.0 : 255.0 / 224.0;
        const double lumaOffset = m_full ? 0.0 : 16.0;
        const double luma = (y - lumaOffset) * lumaScale;
        const double b = (cb - 128.0) * chromaScale;
        const double r = (cr - 128.0) * chromaScale;
        const double red = luma + 2.0 * (1.0 - m_kr) * r;
        const double blue = luma + 2.0 * (1.0 - m_kb) * b;
        const double green = (luma - m_kr * red - m_kb * blue) / kg;
        rgb[0] = Clamp(red);
        rgb[1] = Clamp(green);
        rgb[2] = Clamp(blue);
    }

private:
    static std::uint8_t Clamp(double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); }

    double m_kr = 0.299;
    double m_kb = 0.114;
    bool m_full = true;
};

// Where stored pixel (x, y) of a stored picture of width x height lies
// once the picture is upright by orientation.
struct Upright {
    int orientation = 1;
    int width = 0;  // the stored picture's
    int height = 0;

    void Place(int x, int y, int& u, int& v) const
    {
        switch (orientation) {
        case 2: u = width - 1 - x, v = y; break;
        case 3: u = width - 1 - x, v = height - 1 - y; break;
        case 4: u = x, v = height - 1 - y; break;
        case 5: u = y, v = x; break;
        case 6: u = height - 1 - y, v = x; break;
        case 7: u = height - 1 - y, v = width - 1 - x; break;
        case 8: u = y, v = width - 1 - x; break;
        default: u = x, v = y; break;
        }
    }
};

PrintPicture Failed(const std::string& reason, bool cancelled = false)
{
    PrintPicture result;
    result.failure = reason;
    result.cancelled = cancelled;
    return result;
}

}  // namespace

PrintPicture DecodeHeifForPrint(int descriptor, const DecodeTarget& target, int orientation, PrintProgress* progress)
{
    LoadResult why;
    const std::unique_ptr<HeifSource> source = HeifSource::OpenDescriptor(descriptor, why);
    if (!source)
        return Failed(why.failure == LoadFailure::OverLimits ? "Das Bild lässt sich nicht drucken: " + why.reason + "."
                                                             : std::string(kCannotDecode));
    if (source->StoredPixels() > kMaxHeifPixels)
        return Failed(kTooLarge);
    const PictureFacts& facts = source->Facts();
    const bool sides = orientation >= 5 && orientation <= 8;
    const QSize stored = sides ? facts.stored.transposed() : facts.stored;
    // Without a clean aperture the rows are decoded as stored, as libheif
    // keeps them, with no turned copy beside them; a cut picture is
    // decoded cut and upright, and its stored rows gathered from it.
    const bool asStored = source->StoredSize() == stored;
    const QSize decodedSize = asStored ? stored : facts.stored;
    const Upright upright{asStored ? 1 : orientation, stored.width(), stored.height()};
    if (upright.width < target.crop.left + target.crop.width || upright.height < target.crop.top + target.crop.height)
        return Failed(kCannotDecode);
    // 8-bit pictures as Y'CbCr 4:2:0 planes (what phones and encoders
    // store), 1.5 bytes a pixel; anything else as RGB from libheif.
    const bool planes = source->EightBit();
    const YcbcrRows ycbcr(source->Nclx());
    HeifSource::Watch watch;
    if (progress != nullptr) {
        watch.cancelled = [progress] { return progress->cancel.load(); };
        // libheif's steps are the first half.
        watch.progress = [progress](long long done, long long all) {
            progress->total = 2 * all;
            progress->done = done;
        };
    }
    PrintPicture result;
    const LoadResult decoded = source->Decode(
        planes ? heif_colorspace_YCbCr : heif_colorspace_RGB, planes ? heif_chroma_420 : heif_chroma_interleaved_RGB,
        asStored, watch, [&](const heif_image& image) {
            const heif_channel first = planes ? heif_channel_Y : heif_channel_interleaved;
            int stride = 0;
            const std::uint8_t* pixels = heif_image_get_plane_readonly(&image, first, &stride);
            int cbStride = 0;
            int crStride = 0;
            const std::uint8_t* cb =
                planes ? heif_image_get_plane_readonly(&image, heif_channel_Cb, &cbStride) : nullptr;
            const std::uint8_t* cr =
                planes ? heif_image_get_plane_readonly(&image, heif_channel_Cr, &crStride) : nullptr;
            const int width = heif_image_get_width(&image, first);
            const int height = heif_image_get_height(&image, first);
            if (pixels == nullptr || (planes && (cb == nullptr || cr == nullptr)) ||
                QSize(width, height) != decodedSize) {
                result = Failed(kCannotDecode);
                return LoadFailed(LoadFailure::Undecodable);
            }
            RowSink sink(target.crop, target.width, target.height, facts.icc);
            if (!sink.Ready()) {
                result = Failed(kTooLarge);
                return LoadFailed(LoadFailure::OverLimits);
            }
            std::vector<std::uint8_t> row(std::size_t(upright.width) * 3);
            const int last = target.crop.top + target.crop.height;
            if (progress != nullptr) {
                progress->total = 2LL * last;
                progress->done = last;
            }
            for (int y = target.crop.top; y < last; ++y) {
                if (progress != nullptr && progress->cancel) {
                    result = Failed("", true);
                    return LoadFailed(LoadFailure::Cancelled);
                }
                for (int x = target.crop.left; x < target.crop.left + target.crop.width; ++x) {
                    int u = 0;
                    int v = 0;
                    upright.Place(x, y, u, v);
                    std::uint8_t* out = &row[std::size_t(x) * 3];
                    if (planes) {
                        ycbcr.Pixel(pixels[std::size_t(v) * std::size_t(stride) + std::size_t(u)],
                                    cb[std::size_t(v / 2) * std::size_t(cbStride) + std::size_t(u / 2)],
                                    cr[std::size_t(v / 2) * std::size_t(crStride) + std::size_t(u / 2)], out);
                    } else {
                        std::memcpy(out, pixels + std::size_t(v) * std::size_t(stride) + std::size_t(u) * 3, 3);
                    }
                }
                sink.Add(y, row.data());
                if (progress != nullptr)
                    progress->done = last + y + 1;
            }
            result.pixels = sink.Take();
            return LoadResult();
        });
    if (decoded.failure == LoadFailure::Cancelled && result.failure.empty())
        return Failed(kCannotDecode, true);
    if (!decoded && result.failure.empty() && !result.cancelled)
        return Failed(decoded.failure == LoadFailure::OverLimits ? kTooLarge : kCannotDecode);
    return result;
}

}  // namespace pixmetra
