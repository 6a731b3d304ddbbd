#include "picture/decode/WebpRowDecoder.h"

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

std::optional<LoadResult> ReadWebpRows(const PictureFile& file, const RowRequest& request, RowConsumer& consumer,
                                       PictureFacts& facts, Operation* operation)
{
    LoadResult failure;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        failure = LoadFailed(LoadFailure::Undecodable);
        return failure;
    }
    // The features lie behind the chunks before the image data (a colour
    // profile, EXIF), which may pass the first block.
    std::vector<std::uint8_t> block;
    long long got = 0;
    VP8StatusCode features = VP8_STATUS_NOT_ENOUGH_DATA;
    for (std::size_t size = kFirstBlockBytes; features == VP8_STATUS_NOT_ENOUGH_DATA; size *= 2) {
        if (std::uint64_t(got) >= std::uint64_t(file.Size()) || size > kMaxHeaderBytes) {
            failure = LoadFailed(LoadFailure::Undecodable);
            return failure;
        }
        block.resize(size);
        const long long more = file.ReadUpTo(std::uint64_t(got), block.data() + got, size - std::size_t(got));
        if (more < 0) {
            failure = LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(file.LastError()));
            return failure;
        }
        got += more;
        features = WebPGetFeatures(block.data(), std::size_t(got), &config.input);
    }
    if (features != VP8_STATUS_OK) {
        failure = LoadFailed(FailureOf(features));
        return failure;
    }
    if (config.input.has_animation) {
        return std::nullopt;
    }
    const int width = config.input.width;
    const int height = config.input.height;
    facts.stored = QSize(width, height);
    facts.alpha = config.input.has_alpha != 0;
    if (!FitsRowDecodeLimit(width, height) ||
        DecoderBytes(config.input, PictureBytes(block, file.Size())) > kMaxWebpDecoderBytes) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return failure;
    }
    const QSize cover = request.cover.isEmpty() ? facts.stored : request.cover;
    const int factor = BoxShrink::FactorFor(width, height, cover.width(), cover.height());
    const int outWidth = (width + factor - 1) / factor;
    const int outHeight = (height + factor - 1) / factor;
    if (!FitsCanvasLimit(outWidth, outHeight)) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return failure;
    }
    QImage image(outWidth, outHeight, config.input.has_alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (image.isNull()) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return failure;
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
        return failure;
    }
    const std::size_t maxBlock = KeepsInput(config.input) ? kMaxKeptBlockBytes : kMaxBlockBytes;
    std::uint64_t pos = 0;
    for (;;) {
        if (Cancelled(operation)) {
            failure = LoadFailed(LoadFailure::Cancelled);
            return failure;
        }
        if (got == 0) {
            // The file ends before the picture does.
            failure = LoadFailed(LoadFailure::Undecodable);
            return failure;
        }
        const VP8StatusCode status = WebPIAppend(decoder.get(), block.data(), std::size_t(got));
        if (status == VP8_STATUS_OK) {
            break;
        }
        if (status != VP8_STATUS_SUSPENDED) {
            failure = LoadFailed(FailureOf(status));
            return failure;
        }
        pos += std::uint64_t(got);
        if (block.size() < maxBlock) {
            block.resize(block.size() * 2);
        }
        Report(operation, std::int64_t(pos), file.Size());
        got = file.ReadUpTo(pos, block.data(), block.size());
        if (got < 0) {
            failure = LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(file.LastError()));
            return failure;
        }
    }
    // libwebp wrote the rows into image, already at the reduced size.
    const RowShape shape{image.size(), RowLayout::Rgba, RowOrder::TopDown};
    if (!consumer.Begin(facts, shape, failure)) {
        return failure ? LoadFailed(LoadFailure::OverLimits) : failure;
    }
    for (int y = 0; y < image.height(); ++y) {
        consumer.Row(y, image.constScanLine(y));
    }
    if (!consumer.End(failure)) {
        return failure ? LoadFailed(LoadFailure::Undecodable) : failure;
    }
    return LoadResult{};
}

std::optional<ScaledStill> DecodeWebpRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                          LoadResult& failure, Operation* operation)
{
    return DecodeScaled(ReadWebpRows, file, coverFor, failure, operation);
}

}  // namespace pixmetra
