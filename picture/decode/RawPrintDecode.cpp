// Camera raw files for printing: LibRaw's converted full image (never the
// embedded preview), at half its size when that still gives the print its
// pixels, taken row by row from LibRaw's working image into the sink. The
// turn is the header reader's, as for every other format.
#include "picture/decode/PrintRows.h"

#include "picture/header/RawStream.h"

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace pixmetra {
namespace {

// LibRaw holds the sensor's values (2 bytes a photosite, 8 for files that
// store whole pixels) and its working image (8 bytes a pixel) at once: 10
// bytes a pixel at full size, 4 at half size. Within this a 45 Mpx camera's
// file converts at full size and a 100 Mpx one at half size, so that the
// whole print stays within 512 MiB; a larger print than half size gives
// then gets the half size's pixels.
constexpr std::int64_t kMaxRawBytes = std::int64_t{448} * 1024 * 1024;

class PrintRaw : public LibRaw {
public:
    // The 8-bit curve LibRaw's own image output uses, with its automatic
    // brightness taken from the histogram of the converted image.
    void PrepareCurve()
    {
        const auto* histogram = libraw_internal_data.output_data.histogram;
        if (histogram == nullptr)
            return;
        const libraw_output_params_t& o = imgdata.params;
        int perc = int(imgdata.sizes.width * imgdata.sizes.height * o.auto_bright_thr);
        if (libraw_internal_data.internal_output_params.fuji_width)
            perc /= 2;
        int white = 0x2000;
        if (!((o.highlight & ~2) || o.no_auto_bright)) {
            white = 0;
            for (int c = 0; c < imgdata.idata.colors; ++c) {
                int val = 0x2000;
                for (int total = 0; --val > 32;)
                    if ((total += histogram[c][val]) > perc)
                        break;
                white = std::max(white, val);
            }
        }
        gamma_curve(o.gamm[0], o.gamm[1], 2, int((white << 3) / o.bright));
    }

    // One row of the working image as 8-bit RGB.
    void Row(int y, std::uint8_t* rgb) const
    {
        const int width = imgdata.sizes.iwidth;
        const ushort(*pixels)[4] = imgdata.image + std::size_t(y) * std::size_t(width);
        const bool grey = imgdata.idata.colors == 1;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c)
                rgb[std::size_t(x) * 3 + std::size_t(c)] =
                    std::uint8_t(imgdata.color.curve[pixels[x][grey ? 0 : c]] >> 8);
        }
    }
};

// LibRaw's steps count as the first half of the work; a stop ends them.
int OnRawProgress(void* user, LibRaw_progress stage, int, int)
{
    auto* progress = static_cast<PrintProgress*>(user);
    int step = 0;
    for (unsigned bits = unsigned(stage); bits != 0; bits >>= 1)
        ++step;
    progress->done = std::min<long long>(progress->total / 2, progress->total * step / 40);
    return progress->cancel ? 1 : 0;
}

std::int64_t WorkingBytes(const libraw_data_t& data, bool half)
{
    const libraw_image_sizes_t& s = data.sizes;
    const bool mosaic = data.idata.filters != 0 || data.idata.colors == 1;
    const std::int64_t sensor = std::int64_t(s.raw_width) * s.raw_height * (mosaic ? 2 : 8);
    const std::int64_t w = half ? (s.width + 1) / 2 : s.width;
    const std::int64_t h = half ? (s.height + 1) / 2 : s.height;
    return sensor + w * h * 8;
}

}  // namespace

PixelRect ScaledCrop(const PixelRect& crop, int fromWidth, int fromHeight, int toWidth, int toHeight)
{
    if (fromWidth == toWidth && fromHeight == toHeight)
        return crop;
    auto across = [&](int v) { return int(std::int64_t(v) * toWidth / fromWidth); };
    auto down = [&](int v) { return int(std::int64_t(v) * toHeight / fromHeight); };
    PixelRect scaled{across(crop.left), down(crop.top), 0, 0};
    scaled.width = std::max(1, across(crop.left + crop.width) - scaled.left);
    scaled.height = std::max(1, down(crop.top + crop.height) - scaled.top);
    return scaled;
}

PrintPicture DecodeRawForPrint(int descriptor, int storedWidth, int storedHeight, const DecodeTarget& target,
                               PrintProgress* progress)
{
    PrintPicture result;
    auto raw = std::make_unique<PrintRaw>();
    // The descriptor already checked as a regular file, not the name again.
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        result.failure = kCannotDecode;
        return result;
    }
    RawStream stream(std::uint64_t(info.st_size), [descriptor](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = pread(descriptor, out + done, count - done, off_t(pos + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        return done;
    });
    if (!OpenRaw(*raw, stream)) {
        result.failure = kCannotDecode;
        return result;
    }
    libraw_data_t& data = raw->imgdata;
    const int width = data.sizes.width;
    const int height = data.sizes.height;
    if (width <= 0 || height <= 0) {
        result.failure = kCannotDecode;
        return result;
    }
    // The converter trims the sensor's margins, which the header's size may
    // still hold: the crop goes where it lies in the converted image.
    const PixelRect full = ScaledCrop(target.crop, storedWidth, storedHeight, width, height);
    const PixelRect halved = ScaledCrop(target.crop, storedWidth, storedHeight, (width + 1) / 2, (height + 1) / 2);
    const bool half = (halved.width >= target.width && halved.height >= target.height) ||
                      WorkingBytes(data, false) > kMaxRawBytes;
    if (WorkingBytes(data, half) > kMaxRawBytes) {
        result.failure = kTooLarge;
        return result;
    }
    data.params.half_size = half ? 1 : 0;
    data.params.use_camera_wb = 1;
    data.params.user_flip = 0;
    if (progress != nullptr) {
        progress->total = 2;
        progress->done = 0;
        raw->set_progress_handler(OnRawProgress, progress);
    }
    if (raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS || data.image == nullptr) {
        result.cancelled = progress != nullptr && progress->cancel;
        result.failure = kCannotDecode;
        return result;
    }
    raw->PrepareCurve();
    const int outWidth = data.sizes.iwidth;
    const int outHeight = data.sizes.iheight;
    PixelRect crop = half ? halved : full;
    crop.width = std::min(crop.width, outWidth - crop.left);
    crop.height = std::min(crop.height, outHeight - crop.top);
    if (crop.width <= 0 || crop.height <= 0) {
        result.failure = kCannotDecode;
        return result;
    }
    // A trimmed image a few pixels short of the print's, or a half size
    // short of it, keeps its own pixels.
    RowSink sink(crop, std::min(target.width, crop.width), std::min(target.height, crop.height), QByteArray());
    if (!sink.Ready()) {
        result.failure = kTooLarge;
        return result;
    }
    const int last = crop.top + crop.height;
    if (progress != nullptr) {
        progress->total = 2LL * last;
        progress->done = last;
    }
    std::vector<std::uint8_t> row(std::size_t(outWidth) * 3);
    for (int y = crop.top; y < last; ++y) {
        if (progress != nullptr && progress->cancel) {
            result.cancelled = true;
            return result;
        }
        raw->Row(y, row.data());
        sink.Add(y, row.data());
        if (progress != nullptr)
            progress->done = last + y + 1;
    }
    result.pixels = sink.Take();
    return result;
}

}  // namespace pixmetra
