#include "picture/decode/WebpRowDecoder.h"

#include "picture/decode/LoadCancel.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/PictureLimits.h"
#include "picture/header/RegularFile.h"
#include "picture/shrink/BoxShrink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#include <webp/decode.h>

namespace pixmetra {
namespace {

// The file goes to libwebp in blocks, a cancel is seen between them. They
// double from 64 KiB: where libwebp keeps the whole input (lossless, alpha)
// it copies all it holds into a larger buffer at each block, so there they
// grow to 16 MiB to keep that copying linear (a 77 MB lossless file took
// 37 s in 64 KiB blocks, 1.4 s so); otherwise libwebp drops what it has
// read and 1 MiB keeps its copy small.
constexpr std::size_t kFirstBlockBytes = 64 * 1024;
constexpr std::size_t kMaxBlockBytes = 1024 * 1024;
constexpr std::size_t kMaxKeptBlockBytes = 16 * 1024 * 1024;
// The chunks before the image data may be this long together: a large
// colour profile and EXIF with a thumbnail.
constexpr std::size_t kMaxHeaderBytes = 16 * 1024 * 1024;

// What libwebp may hold of its own for one decode: the share of a load's
// memory a progressive JPEG's coefficients get. Measured with libwebp 1.2.4:
// a lossless picture keeps all its pixels at four bytes and the whole file
// (twice while it grows its copy); a lossy one with alpha its alpha plane
// and the plane's decode (about three bytes a pixel) and the whole file; a
// lossy one without alpha a few rows of macroblocks and its first
// partition, under 4 MiB for 16000 x 6000 (unless its coefficients are cut
// into several partitions, which libwebp's encoder does only when told:
// then it keeps the file too, so the file counts for every kind).
constexpr std::int64_t kMaxWebpDecoderBytes = kMaxJpegDecoderBytes;

bool KeepsInput(const WebPBitstreamFeatures& features)
{
    return features.format == 2 || features.has_alpha;
}

// fileBytes: as far as the RIFF container says the picture reaches.
std::int64_t DecoderBytes(const WebPBitstreamFeatures& features, std::int64_t fileBytes)
{
    const std::int64_t pixels = std::int64_t{features.width} * features.height;
    const int perPixel = features.format == 2 ? 4 : features.has_alpha ? 3 : 0;
    return pixels * perPixel + 2 * fileBytes;
}

// How much of the file the picture takes: its RIFF container's size, or
// all of it for a bare stream.
std::int64_t PictureBytes(const std::vector<std::uint8_t>& head, std::int64_t fileBytes)
{
    if (head.size() < 8 || std::memcmp(head.data(), "RIFF", 4) != 0) {
        return fileBytes;
    }
    const std::int64_t riff =
        std::int64_t{head[4]} | std::int64_t{head[5]} << 8 | std::int64_t{head[6]} << 16 | std::int64_t{head[7]} << 24;
    return std::min(fileBytes, riff + 8);
}

struct DeleteDecoder {
    void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};

LoadFailure FailureOf(VP8StatusCode status)
{
    return status == VP8_STATUS_OUT_OF_MEMORY ? LoadFailure::OverLimits : LoadFailure::Undecodable;
}

}  // namespace

std::optional<ScaledStill> DecodeWebpRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                          LoadResult& failure)
{
    ScaledStill result;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        failure = LoadFailed(LoadFailure::Undecodable);
        return result;
    }
    // The features lie behind the chunks before the image data (a colour
    // profile, EXIF), which may pass the first block.
    std::vector<std::uint8_t> block;
    long long got = 0;
    VP8StatusCode features = VP8_STATUS_NOT_ENOUGH_DATA;
    for (std::size_t size = kFirstBlockBytes; features == VP8_STATUS_NOT_ENOUGH_DATA; size *= 2) {
        if (std::uint64_t(got) >= std::uint64_t(file.Size()) || size > kMaxHeaderBytes) {
            failure = LoadFailed(LoadFailure::Undecodable);
            return result;
        }
        block.resize(size);
        const long long more = file.ReadUpTo(std::uint64_t(got), block.data() + got, size - std::size_t(got));
        if (more < 0) {
            failure = LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(file.LastError()));
            return result;
        }
        got += more;
        features = WebPGetFeatures(block.data(), std::size_t(got), &config.input);
    }
    if (features != VP8_STATUS_OK) {
        failure = LoadFailed(FailureOf(features));
        return result;
    }
    if (config.input.has_animation) {
        return std::nullopt;
    }
    const int width = config.input.width;
    const int height = config.input.height;
    result.stored = QSize(width, height);
    if (!FitsRowDecodeLimit(width, height) ||
        DecoderBytes(config.input, PictureBytes(block, file.Size())) > kMaxWebpDecoderBytes) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return result;
    }
    const QSize cover = coverFor(result.stored);
    const int factor = BoxShrink::FactorFor(width, height, cover.width(), cover.height());
    const int outWidth = (width + factor - 1) / factor;
    const int outHeight = (height + factor - 1) / factor;
    if (!FitsCanvasLimit(outWidth, outHeight)) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return result;
    }
    QImage image(outWidth, outHeight, config.input.has_alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (image.isNull()) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return result;
    }
    // libwebp scales each row as it comes into our image: it never holds
    // the output at full size.
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = std::size_t(image.sizeInBytes());
    if (factor > 1) {
        config.options.use_scaling = 1;
        config.options.scaled_width = outWidth;
        config.options.scaled_height = outHeight;
    }
    const std::unique_ptr<WebPIDecoder, DeleteDecoder> decoder(WebPIDecode(nullptr, 0, &config));
    if (!decoder) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return result;
    }
    const std::size_t maxBlock = KeepsInput(config.input) ? kMaxKeptBlockBytes : kMaxBlockBytes;
    const std::atomic<bool>* cancel = CurrentLoadCancel();
    std::uint64_t pos = 0;
    for (;;) {
        if (LoadCancelled(cancel)) {
            failure = LoadFailed(LoadFailure::Cancelled);
            return result;
        }
        if (got == 0) {
            // The file ends before the picture does.
            failure = LoadFailed(LoadFailure::Undecodable);
            return result;
        }
        const VP8StatusCode status = WebPIAppend(decoder.get(), block.data(), std::size_t(got));
        if (status == VP8_STATUS_OK) {
            break;
        }
        if (status != VP8_STATUS_SUSPENDED) {
            failure = LoadFailed(FailureOf(status));
            return result;
        }
        pos += std::uint64_t(got);
        if (block.size() < maxBlock) {
            block.resize(block.size() * 2);
        }
        got = file.ReadUpTo(pos, block.data(), block.size());
        if (got < 0) {
            failure = LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(file.LastError()));
            return result;
        }
    }
    result.image = std::move(image);
    return result;
}

}  // namespace pixmetra
