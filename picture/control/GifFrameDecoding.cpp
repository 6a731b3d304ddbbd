#include "picture/control/GifFrameDecoding.h"

#include "picture/control/DecodedPicture.h"
#include "picture/control/LoadCancel.h"
#include "picture/gif/GifFrameDecoder.h"

#include <QImage>
#include <QList>

#include <algorithm>
#include <atomic>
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

}  // namespace pixmetra
