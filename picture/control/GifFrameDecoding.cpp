#include "picture/control/GifFrameDecoding.h"

#include "picture/control/DecodedPicture.h"
#include "picture/decode/PictureFile.h"
#include "picture/gif/GifExtent.h"
#include "picture/gif/GifFrameDecoder.h"
#include "picture/shrink/BoxShrink.h"

#include <QImage>
#include <QList>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace pixmetra {
namespace {

LoadResult GifReadFailed()
{
    // A file that no longer holds what the walk found: cut, or rewritten.
    return LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(EIO));
}

struct FrameJob {
    PictureFrame frame;
    GifFrameSpan span;
    // The frame's part on the logical screen and within the visible area, as
    // the scan reserved it.
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
};

// Where a decode thread reads its frames: straight from memory, or each
// frame read as a one-frame GIF into a buffer of its own, reused.
struct FrameBytes {
    const std::uint8_t* pData = nullptr;
    std::uint32_t nLength = 0;
    GifFrameSpan span;
};

std::shared_ptr<DecodedPicture> DecodeFrame(const FrameBytes& bytes, std::int32_t colorTableSize, const FrameJob& job,
                                            bool& changed)
{
    GifImageLayout layout;
    if (!ReadGifImageLayout(bytes.pData, bytes.nLength, colorTableSize, bytes.span, layout)) {
        changed = true;  // the scan found an image here
        return nullptr;
    }
    if (layout.nFrameWidth != job.frame.nWidth || layout.nFrameHeight != job.frame.nHeight ||
        layout.nWidth < job.nWidth || layout.nHeight < job.nHeight) {
        changed = true;  // not what the scan reserved for: the file was rewritten
        return nullptr;
    }
    layout.nWidth = job.nWidth;
    layout.nHeight = job.nHeight;
    if (layout.nWidth == 0 || layout.nHeight == 0) {
        // Nothing of it lies on the screen; it still takes its turn and delay.
        if (!DecodeGifImage(bytes.pData, bytes.nLength, layout, nullptr, 0)) {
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
    if (!DecodeGifImage(bytes.pData, bytes.nLength, layout, image.bits(), image.bytesPerLine())) {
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
    // Also reached on Linux when the affinity call fails. hardware_concurrency may return 0 when
    // the count is unknown, hence the floor of one.
    return std::max(1u, std::thread::hardware_concurrency());
}

enum class DecodeOutcome { Done, FileChanged, NoMemory };

constexpr std::size_t kChunkBudget = 16 * 1024 * 1024;

// Decodes every job into its own slot, the jobs taken in turn by a pool of
// threads; the caller's thread is one of them. A frame read from a file
// goes through its thread's buffer, made here for the largest frame.
DecodeOutcome DecodeAll(const GifInput& input, const GifFrameWalker& walker, std::int32_t colorTableSize,
                        std::vector<FrameJob>& jobs, unsigned threads, const Operation* cancel)
{
    if (threads == 0) {
        threads = AvailableCores();
    }
    std::size_t workers = std::max<std::size_t>(1, std::min<std::size_t>(threads, jobs.size()));
    // One block for all the buffers, left uninitialised: large enough to be
    // the system's own pages, which go back to it whole when the decode
    // ends. A frame of many bytes takes fewer threads, so that the buffers
    // never cost more than the largest frame or kChunkBudget.
    std::unique_ptr<std::uint8_t[]> chunks;
    std::size_t chunkLength = 0;
    if (input.Memory() == nullptr && !jobs.empty()) {
        std::size_t largest = 0;
        for (const FrameJob& job : jobs) {
            largest = std::max<std::size_t>(largest, job.span.nStop - job.span.nStart);
        }
        chunkLength = walker.HeaderBytes().size() + largest + 1;
        workers = std::clamp<std::size_t>(kChunkBudget / chunkLength, 1, workers);
        chunks.reset(new (std::nothrow) std::uint8_t[chunkLength * workers]);
        if (!chunks) {
            return DecodeOutcome::NoMemory;
        }
    }

    std::atomic<std::size_t> nextJob{0};
    std::atomic<bool> changed{false};
    const auto work = [&](std::size_t worker) {
        for (std::size_t i = nextJob++; i < jobs.size() && !Cancelled(cancel) && !changed; i = nextJob++) {
            FrameBytes bytes;
            if (input.Memory() != nullptr) {
                bytes.pData = input.Memory();
                bytes.nLength = static_cast<std::uint32_t>(input.Length());
                bytes.span = jobs[i].span;
            } else if (std::uint8_t* chunk = chunks.get() + worker * chunkLength;
                       ReadGifFrameChunk(input, walker.HeaderBytes(), jobs[i].span, chunk)) {
                bytes.pData = chunk;
                bytes.nLength = static_cast<std::uint32_t>(GifFrameChunkLength(walker.HeaderBytes(), jobs[i].span));
                bytes.span.nStart = static_cast<std::uint32_t>(walker.HeaderBytes().size());
                bytes.span.nStop = bytes.nLength - 1;
            } else {
                changed = true;  // shorter than the walk found it
                break;
            }
            bool rewritten = false;
            jobs[i].frame.pPicture = DecodeFrame(bytes, colorTableSize, jobs[i], rewritten);
            if (rewritten) {
                changed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    for (std::size_t i = 1; i < workers; ++i) {
        try {
            pool.emplace_back(work, i);
        } catch (const std::system_error&) {
            break;  // fewer helpers; the jobs still all get done
        }
    }
    work(0);
    for (std::thread& helper : pool) {
        helper.join();
    }
    return changed ? DecodeOutcome::FileChanged : DecodeOutcome::Done;
}

}  // namespace

std::vector<PictureFrame> DecodeGifFrames(const GifInput& input, const GifFrameLimits& limits, unsigned threads,
                                          const Operation* operation, LoadResult* failure)
{
    LoadResult ignored;
    LoadResult& why = failure ? *failure : ignored;
    why = LoadResult();
    GifFrameWalker walker(input);
    GifHeader header;
    if (!walker.Start(header)) {
        why = walker.ReadFailed() ? GifReadFailed() : LoadFailed(LoadFailure::Undecodable);
        return {};
    }
    // Frames may keep no more pixels than their bytes could describe: a
    // file in memory counts whole, one that is read as far as the walk has
    // come (never less than a first read), so that what follows the GIF
    // does not count.
    const auto describedBy = [&input, &walker]() -> std::int64_t {
        if (input.Memory() != nullptr) {
            return static_cast<std::int64_t>(input.Length());
        }
        return static_cast<std::int64_t>(
            std::max<std::uint64_t>(walker.Position(), std::min<std::uint64_t>(input.Length(), kGifFirstRead)));
    };
    std::vector<FrameJob> jobs;
    std::int64_t keptBytes = 0;
    std::int64_t decodePixels = 0;
    FrameJob job;
    bool isImage = false;
    while (walker.NextFrame(job.span, job.frame, isImage)) {
        if (!isImage) {
            continue;  // no image, such as a plain text frame
        }
        const std::int64_t declared = std::int64_t{job.frame.nWidth} * job.frame.nHeight;
        if (declared > limits.maxFramePixels) {
            continue;
        }
        // The frame clipped to the logical screen, then to what can show.
        const std::int32_t onScreenWidth =
            std::max(0, std::min<std::int32_t>(job.frame.nWidth, header.nScreenWidth - job.frame.nLeft));
        const std::int32_t onScreenHeight =
            std::max(0, std::min<std::int32_t>(job.frame.nHeight, header.nScreenHeight - job.frame.nTop));
        job.nWidth = std::clamp(limits.visibleWidth - job.frame.nLeft, 0, onScreenWidth);
        job.nHeight = std::clamp(limits.visibleHeight - job.frame.nTop, 0, onScreenHeight);
        const std::int64_t describable = describedBy() * kMaxFramePixelsPerFileByte * kBytesPerFramePixel;
        const std::int64_t maxKeptBytes = std::min(limits.maxKeptBytes, std::max(kMinAnimationBytes, describable));
        keptBytes += std::int64_t{job.nWidth} * job.nHeight * kBytesPerFramePixel;
        decodePixels += declared;
        if (keptBytes > maxKeptBytes || decodePixels > limits.maxDecodePixels) {
            break;
        }
        jobs.push_back(job);
    }
    if (walker.ReadFailed()) {
        why = GifReadFailed();
        return {};
    }

    // Every frame kept is reserved above, so the pool never holds more.
    switch (DecodeAll(input, walker, header.nColorTableSize, jobs, threads, operation)) {
    case DecodeOutcome::Done: break;
    case DecodeOutcome::FileChanged: why = GifReadFailed(); return {};
    case DecodeOutcome::NoMemory: why = LoadFailed(LoadFailure::OverLimits); return {};
    }
    std::vector<PictureFrame> frames;
    for (FrameJob& each : jobs) {
        if (each.frame.pPicture) {
            frames.push_back(std::move(each.frame));
        }
    }
    return frames;
}

std::vector<PictureFrame> DecodeGifFrames(const std::uint8_t* data, std::uint32_t length, const GifHeader&,
                                          const GifFrameLimits& limits, unsigned threads, const Operation* operation)
{
    return DecodeGifFrames(GifInput::InMemory(data, length), limits, threads, operation);
}

namespace {

// The frame DecodeGifFrames takes first: the first with an image that is
// within the per-frame limit. False with failure set when the file changed.
bool FirstStillFrame(const GifInput& input, const GifHeader& header, GifFrame& frame, GifImageLayout& layout,
                     LoadResult& failure)
{
    const GifStillFrame still = FindGifStillFrame(input, GifFrameLimits().maxFramePixels);
    if (still.found == GifStillFrame::Found::Image &&
        ReadGifImageLayout(input, header.nColorTableSize, still.span, layout)) {
        frame = still.frame;
        return true;
    }
    failure = still.found == GifStillFrame::Found::Image || still.found == GifStillFrame::Found::ReadFailed
                  ? GifReadFailed()
                  : LoadFailed(LoadFailure::NoFrames);
    return false;
}

// Shrinks a frame on a transparent screen by a whole factor into an image:
// each output pixel is the rounded mean of the factor x factor screen pixels
// it covers, as BoxShrink makes it. Every screen pixel counts once, and those
// around the frame add nothing to the sums, so they are never walked; nor is
// a column divided per pixel. Rows come top down, or with wholeOutput in any
// order.
class FrameOnScreenShrink {
public:
    FrameOnScreenShrink(int screenWidth, int screenHeight, int factor, bool wholeOutput)
        : m_nWidth(screenWidth),
          m_nHeight(screenHeight),
          m_nFactor(factor),
          m_nOutWidth((screenWidth + factor - 1) / factor),
          m_nOutHeight((screenHeight + factor - 1) / factor),
          m_bWholeOutput(wholeOutput),
          m_sums(std::size_t(m_nOutWidth) * (wholeOutput ? std::size_t(m_nOutHeight) : 1) * 4, 0)
    {
    }

    int OutWidth() const { return m_nOutWidth; }
    int OutHeight() const { return m_nOutHeight; }

    // count pixels of screen row y from column left, their colours looked up.
    void AddRow(int y, int left, const std::uint8_t* indices, int count, const std::array<QRgb, 256>& colours,
                QImage& out)
    {
        const int band = y / m_nFactor;
        std::uint32_t* sums = m_sums.data();
        if (m_bWholeOutput) {
            sums += std::size_t(band) * std::size_t(m_nOutWidth) * 4;
        } else {
            // A new band means the previous one is complete, so it is written and its sums are
            // zeroed for reuse. Coming back to a finished band would overwrite its line with the
            // late rows alone, which is why this mode needs rows top down.
            if (m_nBand >= 0 && band != m_nBand) {
                WriteBand(m_nBand, m_sums.data(), out);
            }
            m_nBand = band;
        }
        for (int i = 0, x = left; i < count;) {
            const int outX = x / m_nFactor;
            // Takes the pixels up to the next output column at once: with factor 4 and left 5, the
            // first run is 3 pixels into column 1, then runs of 4 follow. left + count must not
            // pass the screen width, as outX indexes the sums directly.
            const int run = std::min(count - i, (outX + 1) * m_nFactor - x);
            std::uint32_t b = 0, g = 0, r = 0, a = 0;
            for (const std::uint8_t* index = indices + i; index != indices + i + run; ++index) {
                const QRgb pixel = colours[*index];
                b += pixel & 0xFFu;
                g += (pixel >> 8) & 0xFFu;
                r += (pixel >> 16) & 0xFFu;
                a += pixel >> 24;
            }
            std::uint32_t* sum = sums + std::size_t(outX) * 4;
            sum[0] += b;
            sum[1] += g;
            sum[2] += r;
            sum[3] += a;
            i += run;
            x += run;
        }
    }

    // Writes what is left; output rows no frame row reached stay as they are.
    void Finish(QImage& out)
    {
        if (m_bWholeOutput) {
            for (int band = 0; band < m_nOutHeight; ++band) {
                WriteBand(band, m_sums.data() + std::size_t(band) * std::size_t(m_nOutWidth) * 4, out);
            }
        } else if (m_nBand >= 0) {
            // m_nBand is still -1 when no row was added, and then there is nothing to write.
            WriteBand(m_nBand, m_sums.data(), out);
        }
    }

private:
    void WriteBand(int band, std::uint32_t* sums, QImage& out)
    {
        const std::uint32_t rows = std::uint32_t(std::min(m_nFactor, m_nHeight - band * m_nFactor));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(band));
        for (int x = 0; x < m_nOutWidth; ++x, sums += 4) {
            // Cells at the right and bottom edges cover fewer pixels: a width of 10 at factor 4
            // gives cells of 4, 4 and 2. The count includes screen pixels outside the frame, which
            // fades its border: 4 opaque pixels in a cell of 16 sum to an alpha of 1020, and (1020
            // + 8) / 16 gives 64.
            const std::uint32_t count = std::uint32_t(std::min(m_nFactor, m_nWidth - x * m_nFactor)) * rows;
            const auto mean = [count](std::uint32_t& sum) {
                const std::uint32_t value = (sum + count / 2) / count;
                // Zeroed as it is read, so that the single-band buffer starts clean for the next
                // band.
                sum = 0;
                return value;
            };
            const std::uint32_t b = mean(sums[0]);
            const std::uint32_t g = mean(sums[1]);
            const std::uint32_t r = mean(sums[2]);
            const std::uint32_t a = mean(sums[3]);
            line[x] = b | (g << 8) | (r << 16) | (a << 24);
        }
    }

    int m_nWidth, m_nHeight, m_nFactor, m_nOutWidth, m_nOutHeight;
    bool m_bWholeOutput;
    int m_nBand = -1;  // the output row being summed, top down
    // Four sums for each output pixel, in the order blue, green, red, alpha, for one output row or
    // for all of them.
    std::vector<std::uint32_t> m_sums;
};

}  // namespace

std::optional<ScaledStill> ShrinkGifStill(const std::uint8_t* data, std::uint32_t length, const GifHeader& header,
                                          const std::function<QSize(QSize)>& coverFor, bool onlyWhenLarger,
                                          LoadResult& failure, const Operation* operation)
{
    return ShrinkGifStill(GifInput::InMemory(data, length), header, coverFor, onlyWhenLarger, failure, operation);
}

std::optional<ScaledStill> ShrinkGifStill(const GifInput& input, const GifHeader& header,
                                          const std::function<QSize(QSize)>& coverFor, bool onlyWhenLarger,
                                          LoadResult& failure, const Operation* operation)
{
    ScaledStill still;
    still.stored = QSize(header.nScreenWidth, header.nScreenHeight);
    GifFrame frame;
    GifImageLayout layout;
    LoadResult notFound;
    if (!FirstStillFrame(input, header, frame, layout, notFound)) {
        if (onlyWhenLarger && notFound.failure == LoadFailure::NoFrames) {
            return std::nullopt;
        }
        failure = notFound;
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

    // Interlaced rows come pass by pass: the sums of the whole output are
    // kept then, 16 bytes a pixel, unless keeping the frame's indices to hand
    // them on top down costs less (a small factor).
    const std::int64_t outPixels =
        std::int64_t{(screenWidth + factor - 1) / factor} * ((screenHeight + factor - 1) / factor);
    const bool anyOrder = layout.bInterlaced && outPixels * 16 <= shown;
    const bool keepIndices = layout.bInterlaced && !anyOrder;
    std::vector<std::uint8_t> indices;
    std::optional<FrameOnScreenShrink> shrink;
    QImage image;
    try {
        indices.resize(keepIndices ? static_cast<std::size_t>(shown) : 0);
        shrink.emplace(screenWidth, screenHeight, factor, anyOrder);
        image = QImage(shrink->OutWidth(), shrink->OutHeight(), QImage::Format_ARGB32_Premultiplied);
    } catch (const std::bad_alloc&) {
    }
    if (!shrink || image.isNull()) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return still;
    }
    image.fill(Qt::transparent);
    std::array<QRgb, 256> colours{};
    std::transform(layout.palette.begin(), layout.palette.end(), colours.begin(),
                   [](std::uint32_t colour) { return qPremultiply(colour); });
    const int left = std::min(frame.nLeft, screenWidth);
    const int top = std::min(frame.nTop, screenHeight);
    const std::size_t width = static_cast<std::size_t>(layout.nWidth);

    const Operation* cancel = operation;
    const auto addFrameRow = [&](std::int32_t y, const std::uint8_t* row) {
        shrink->AddRow(top + y, left, row, layout.nWidth, colours, image);
        return !Cancelled(cancel);
    };
    const auto keepRow = [&](std::int32_t y, const std::uint8_t* row) {
        std::memcpy(indices.data() + std::size_t(y) * width, row, width);
        return !Cancelled(cancel);
    };
    bool readFailed = false;
    bool decoded =
        DecodeGifImageRows(input, layout, keepIndices ? GifRowSink(keepRow) : GifRowSink(addFrameRow), &readFailed);
    for (std::int32_t y = 0; decoded && keepIndices && y < layout.nHeight; ++y) {
        decoded = addFrameRow(y, indices.data() + std::size_t(y) * width);
    }
    if (!decoded) {
        failure = readFailed          ? GifReadFailed()
                  : Cancelled(cancel) ? LoadFailed(LoadFailure::Cancelled)
                                      : LoadFailed(LoadFailure::NoFrames);
        return still;
    }
    shrink->Finish(image);
    still.image = std::move(image);
    return still;
}

std::optional<ScaledStill> DecodeGifStillRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                              LoadResult& failure, Operation* operation)
{
    const GifInput input = GifInput::FromReads(
        [&file](std::uint64_t pos, std::uint8_t* out, std::size_t count) { return file.ReadAt(pos, out, count); },
        static_cast<std::uint64_t>(file.Size()));
    GifHeader header;
    {
        GifFrameWalker walker(input);
        if (!walker.Start(header) || header.nScreenWidth == 0 || header.nScreenHeight == 0) {
            failure = walker.ReadFailed() ? GifReadFailed() : LoadFailed(LoadFailure::Undecodable);
            return ScaledStill();
        }
    }
    if (!FitsCanvasLimit(header.nScreenWidth, header.nScreenHeight)) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return ScaledStill();
    }
    return ShrinkGifStill(input, header, coverFor, false, failure, operation);
}

}  // namespace pixmetra
