#include "picture/control/GifFrameDecoding.h"

#include "picture/control/DecodedPicture.h"
#include "picture/gif/GifFrameDecoder.h"

#include <QImage>
#include <QList>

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

}  // namespace

std::vector<PictureFrame> DecodeGifFrames(const std::uint8_t* data, std::uint32_t length, const GifHeader& header,
                                          const GifFrameLimits& limits)
{
    std::vector<FrameJob> jobs;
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
        const std::int64_t declared = std::int64_t{job.layout.nFrameWidth} * job.layout.nFrameHeight;
        if (declared > limits.maxFramePixels) {
            continue;
        }
        keptBytes += std::int64_t{job.layout.nWidth} * job.layout.nHeight;
        decodePixels += declared;
        if (keptBytes > limits.maxKeptBytes || decodePixels > limits.maxDecodePixels) {
            break;
        }
        jobs.push_back(job);
    }

    std::vector<PictureFrame> frames;
    for (FrameJob& each : jobs) {
        each.frame.pPicture = DecodeFrame(data, length, each);
        if (each.frame.pPicture) {
            frames.push_back(std::move(each.frame));
        }
    }
    return frames;
}

}  // namespace pixmetra
