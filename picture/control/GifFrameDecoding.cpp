#include "picture/control/GifFrameDecoding.h"

#include "picture/control/DecodedPicture.h"
#include "picture/control/LoadCancel.h"
#include "picture/control/PictureFile.h"
#include "picture/gif/GifFrameDecoder.h"
#include "picture/shrink/BoxShrink.h"

#include <QImage>
#include <QList>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace pixmetra {
namespace {

struct FrameJob {
    PictureFrame frame;
    GifImageLayout layout;
};

std::shared_ptr<DecodedPicture> DecodeFrame(const std::uint8_t* data, std::uint32_t length, const FrameJob& job)
{
    const GifImageLayout& layout = job.layout;
    if (layout.nWidth == 0 || layout.nHeight == 0) {
        // Nothing of it lies on the screen; it still takes its turn and delay.
        if (!DecodeGifImage(data, length, layout, nullptr, 0)) {
            return nullptr;
        }
        QImage nothing(1, 1, QImage::Format_Indexed8);
        nothing.setColorTable({qRgba(0, 0, 0, 0)});
        nothing.fill(0);
        return DecodedPicture::FromImage(nothing);
    }
    QImage image(layout.nWidth, layout.nHeight, QImage::Format_Indexed8);
    if (image.isNull()) {
        return nullptr;
    }
    if (!DecodeGifImage(data, length, layout, image.bits(), image.bytesPerLine())) {
        return nullptr;
    }
    image.setColorTable(QList<QRgb>(layout.palette.begin(), layout.palette.end()));
    return DecodedPicture::FromImage(std::move(image));
}

// The processors this process may run on, which taskset or a container may
// hold below the machine's count.
unsigned AvailableCores()
{
#ifdef __linux__
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof(cpus), &cpus) == 0 && CPU_COUNT(&cpus) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&cpus));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Decodes every job into its own slot, the jobs taken in turn by a pool of
// threads; the caller's thread is one of them.
void DecodeAll(const std::uint8_t* data, std::uint32_t length, std::vector<FrameJob>& jobs, unsigned threads)
{
    std::atomic<std::size_t> nextJob{0};
    const std::atomic<bool>* cancel = CurrentLoadCancel();
    const auto work = [&] {
        for (std::size_t i = nextJob++; i < jobs.size() && !LoadCancelled(cancel); i = nextJob++) {
            jobs[i].frame.pPicture = DecodeFrame(data, length, jobs[i]);
        }
    };
    if (threads == 0) {
        threads = AvailableCores();
    }
    const std::size_t helpers = std::min<std::size_t>(threads, jobs.size()) - (jobs.empty() ? 0 : 1);
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer helpers; the jobs still all get done
        }
    }
    work();
    for (std::thread& helper : pool) {
        helper.join();
    }
}

}  // namespace

std::vector<PictureFrame> DecodeGifFrames(const std::uint8_t* data, std::uint32_t length, const GifHeader& header,
                                          const GifFrameLimits& limits, unsigned threads)
{
    std::vector<FrameJob> jobs;
    const std::int64_t describable = std::int64_t{length} * kMaxFramePixelsPerFileByte * kBytesPerFramePixel;
    const std::int64_t maxKeptBytes = std::min(limits.maxKeptBytes, std::max(kMinAnimationBytes, describable));
    std::int64_t keptBytes = 0;
    std::int64_t decodePixels = 0;
    GifScanner scanner;
    scanner.SetData(data, length, header.nColorTableSize);
    GifFrameSpan span;
    FrameJob job;
    while (scanner.NextFrameSpan(span, job.frame)) {
        if (!ReadGifImageLayout(data, length, header.nColorTableSize, span, job.layout)) {
            continue;  // no image, such as a plain text frame
        }
        job.layout.nWidth = std::clamp(limits.visibleWidth - job.frame.nLeft, 0, job.layout.nWidth);
        job.layout.nHeight = std::clamp(limits.visibleHeight - job.frame.nTop, 0, job.layout.nHeight);
        const std::int64_t declared = std::int64_t{job.layout.nFrameWidth} * job.layout.nFrameHeight;
        if (declared > limits.maxFramePixels) {
            continue;
        }
        keptBytes += std::int64_t{job.layout.nWidth} * job.layout.nHeight * kBytesPerFramePixel;
        decodePixels += declared;
        if (keptBytes > maxKeptBytes || decodePixels > limits.maxDecodePixels) {
            break;
        }
        jobs.push_back(job);
    }

    // Every frame kept is reserved above, so the pool never holds more.
    DecodeAll(data, length, jobs, threads);
    std::vector<PictureFrame> frames;
    for (FrameJob& each : jobs) {
        if (each.frame.pPicture) {
            frames.push_back(std::move(each.frame));
        }
    }
    return frames;
}

namespace {

// The frame DecodeGifFrames takes first: the first with an image that is
// within the per-frame limit.
bool FirstStillFrame(const std::uint8_t* data, std::uint32_t length, const GifHeader& header, GifFrame& frame,
                     GifImageLayout& layout)
{
    const GifFrameLimits limits;
    GifScanner scanner;
    scanner.SetData(data, length, header.nColorTableSize);
    GifFrameSpan span;
    while (scanner.NextFrameSpan(span, frame)) {
        if (ReadGifImageLayout(data, length, header.nColorTableSize, span, layout) &&
            std::int64_t{layout.nFrameWidth} * layout.nFrameHeight <= limits.maxFramePixels) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<ScaledStill> ShrinkGifStill(const std::uint8_t* data, std::uint32_t length, const GifHeader& header,
                                          const std::function<QSize(QSize)>& coverFor, bool onlyWhenLarger,
                                          LoadResult& failure)
{
    ScaledStill still;
    still.stored = QSize(header.nScreenWidth, header.nScreenHeight);
    GifFrame frame;
    GifImageLayout layout;
    if (!FirstStillFrame(data, length, header, frame, layout)) {
        if (onlyWhenLarger) {
            return std::nullopt;
        }
        failure = LoadFailed(LoadFailure::NoFrames);
        return still;
    }
    const int screenWidth = header.nScreenWidth;
    const int screenHeight = header.nScreenHeight;
    const QSize cover = coverFor(still.stored);
    const int factor = BoxShrink::FactorFor(screenWidth, screenHeight, cover.width(), cover.height());
    const std::int64_t shown = std::int64_t{layout.nWidth} * layout.nHeight;
    if (onlyWhenLarger && (factor == 1 || shown <= std::int64_t{cover.width()} * cover.height())) {
        return std::nullopt;
    }

    // Interlaced rows come pass by pass: the shrinker keeps the whole
    // output's sums then, 20 bytes a pixel, unless keeping the frame's
    // indices to hand them on top down costs less (a small factor).
    const std::int64_t outPixels =
        std::int64_t{(screenWidth + factor - 1) / factor} * ((screenHeight + factor - 1) / factor);
    const bool anyOrder = layout.bInterlaced && outPixels * 20 <= shown;
    const bool keepIndices = layout.bInterlaced && !anyOrder;
    std::vector<std::uint8_t> indices;
    if (keepIndices) {
        try {
            indices.resize(static_cast<std::size_t>(shown));
        } catch (const std::bad_alloc&) {
            failure = LoadFailed(LoadFailure::OverLimits);
            return still;
        }
    }
    BoxShrink shrink(screenWidth, screenHeight, factor, anyOrder);
    QImage image(shrink.OutWidth(), shrink.OutHeight(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return still;
    }
    const auto deliver = [&image](int y, const std::uint8_t* pixels) {
        std::memcpy(image.scanLine(y), pixels, static_cast<std::size_t>(image.width()) * 4);
    };
    std::array<QRgb, 256> colours{};
    std::transform(layout.palette.begin(), layout.palette.end(), colours.begin(),
                   [](std::uint32_t colour) { return qPremultiply(colour); });
    // Screen rows: the frame's row with transparency either side, and a row
    // the frame does not reach.
    std::vector<QRgb> row(static_cast<std::size_t>(screenWidth), 0);
    const std::vector<QRgb> blank(static_cast<std::size_t>(screenWidth), 0);
    const auto* rowBytes = reinterpret_cast<const std::uint8_t*>(row.data());
    const auto* blankBytes = reinterpret_cast<const std::uint8_t*>(blank.data());
    const int left = std::min(frame.nLeft, screenWidth);
    const int top = std::min(frame.nTop, screenHeight);
    const int bottom = top + layout.nHeight;

    const std::atomic<bool>* cancel = CurrentLoadCancel();
    const auto addBlank = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            if (LoadCancelled(cancel)) {
                return false;
            }
            shrink.AddRow(y, blankBytes, deliver);
        }
        return true;
    };
    const auto addFrameRow = [&](std::int32_t y, const std::uint8_t* indices) {
        QRgb* out = row.data() + left;
        for (std::int32_t x = 0; x < layout.nWidth; ++x) {
            out[x] = colours[indices[x]];
        }
        shrink.AddRow(top + y, rowBytes, deliver);
        return !LoadCancelled(cancel);
    };
    const auto keepRow = [&](std::int32_t y, const std::uint8_t* row) {
        std::memcpy(indices.data() + std::size_t(y) * std::size_t(layout.nWidth), row, std::size_t(layout.nWidth));
        return !LoadCancelled(cancel);
    };
    const auto addKeptRows = [&] {
        for (std::int32_t y = 0; y < layout.nHeight; ++y) {
            if (!addFrameRow(y, indices.data() + std::size_t(y) * std::size_t(layout.nWidth))) {
                return false;
            }
        }
        return true;
    };
    // Top down, unless the frame's rows may come in any order.
    bool decoded = false;
    if (anyOrder) {
        decoded =
            addBlank(0, top) && addBlank(bottom, screenHeight) && DecodeGifImageRows(data, length, layout, addFrameRow);
    } else if (keepIndices) {
        decoded = DecodeGifImageRows(data, length, layout, keepRow) && addBlank(0, top) && addKeptRows() &&
                  addBlank(bottom, screenHeight);
    } else {
        decoded =
            addBlank(0, top) && DecodeGifImageRows(data, length, layout, addFrameRow) && addBlank(bottom, screenHeight);
    }
    if (!decoded) {
        failure = LoadFailed(LoadCancelled(cancel) ? LoadFailure::Cancelled : LoadFailure::NoFrames);
        return still;
    }
    shrink.Finish(deliver);
    still.image = std::move(image);
    return still;
}

std::optional<ScaledStill> DecodeGifStillRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                              LoadResult& failure)
{
    const std::optional<QByteArray> data = file.ReadGif(&failure);
    if (!data) {
        return ScaledStill();
    }
    if (data->size() > qsizetype{UINT32_MAX}) {
        failure = LoadFailed(LoadFailure::FileTooLarge);
        return ScaledStill();
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data->constData());
    const auto length = static_cast<std::uint32_t>(data->size());
    GifHeader header;
    if (!GifScanner::ReadHeader(bytes, length, header) || header.nScreenWidth == 0 || header.nScreenHeight == 0) {
        failure = LoadFailed(LoadFailure::Undecodable);
        return ScaledStill();
    }
    if (!FitsCanvasLimit(header.nScreenWidth, header.nScreenHeight)) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return ScaledStill();
    }
    return ShrinkGifStill(bytes, length, header, coverFor, false, failure);
}

}  // namespace pixmetra
