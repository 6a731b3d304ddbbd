// Camera raw files for printing: the raw source's conversion (never the
// embedded preview), at half its size when that still gives the print its
// pixels, its rows taken into the sink. The turn is the header reader's, as
// for every other format.
#include "picture/decode/PrintRows.h"
#include "picture/decode/RawSource.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pixmetra {
namespace {

// The converted image's rows into the print's sink, the crop moved to where
// it lies in the converted image.
class PrintSink : public RowConsumer {
public:
    PrintSink(const DecodeTarget& target, int storedWidth, int storedHeight, const QSize& converted)
        : m_target(target), m_nStoredWidth(storedWidth), m_nStoredHeight(storedHeight), m_converted(converted)
    {
    }

    bool Begin(const PictureFacts&, const RowShape& shape, LoadResult& why) override
    {
        // The converter trims the sensor's margins, which the header's size
        // may still hold.
        PixelRect crop =
            ScaledCrop(m_target.crop, m_nStoredWidth, m_nStoredHeight, m_converted.width(), m_converted.height());
        crop.width = std::min(crop.width, shape.size.width() - crop.left);
        crop.height = std::min(crop.height, shape.size.height() - crop.top);
        if (crop.width <= 0 || crop.height <= 0) {
            why = LoadFailed(LoadFailure::Undecodable);
            return false;
        }
        // A trimmed image a few pixels short of the print's, or a half size
        // short of it, keeps its own pixels.
        m_sink.emplace(crop, std::min(m_target.width, crop.width), std::min(m_target.height, crop.height),
                       QByteArray());
        if (!m_sink->Ready()) {
            why = LoadFailed(LoadFailure::OverLimits);
            return false;
        }
        m_rgb.resize(std::size_t(shape.size.width()) * 3);
        return true;
    }

    void Row(int y, const std::uint8_t* rgba) override
    {
        for (std::size_t x = 0; x < m_rgb.size() / 3; ++x) {
            m_rgb[x * 3] = rgba[x * 4];
            m_rgb[x * 3 + 1] = rgba[x * 4 + 1];
            m_rgb[x * 3 + 2] = rgba[x * 4 + 2];
        }
        m_sink->Add(y, m_rgb.data());
    }

    void Pixels(int, int, const std::uint8_t*, int, int) override {}
    bool End(LoadResult&) override { return true; }

    QImage Take() { return m_sink ? m_sink->Take() : QImage(); }

private:
    DecodeTarget m_target;
    int m_nStoredWidth;
    int m_nStoredHeight;
    const QSize& m_converted;
    std::optional<RowSink> m_sink;
    std::vector<std::uint8_t> m_rgb;
};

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
    LoadResult why;
    const std::unique_ptr<RawSource> source = RawSource::OpenDescriptor(descriptor, why);
    if (!source) {
        result.failure = kCannotDecode;
        return result;
    }
    // Half the size when the crop's part of it still has the print's pixels.
    const auto halve = [&](QSize, QSize half) {
        const PixelRect halved = ScaledCrop(target.crop, storedWidth, storedHeight, half.width(), half.height());
        return halved.width >= target.width && halved.height >= target.height;
    };
    RawSource::Watch watch;
    if (progress != nullptr) {
        watch.cancelled = [progress] { return progress->cancel.load(); };
        watch.progress = [progress](long long done, long long all) {
            progress->total = all;
            progress->done = done;
        };
    }
    // The print's pixels are held whole beside LibRaw's image.
    const auto held = [&](QSize size) {
        const PixelRect crop = ScaledCrop(target.crop, storedWidth, storedHeight, size.width(), size.height());
        return std::int64_t(std::min(target.width, crop.width)) * std::min(target.height, crop.height) * 3;
    };
    QSize converted;
    PrintSink sink(target, storedWidth, storedHeight, converted);
    const LoadResult read = source->Convert(halve, target.crop.top, target.crop.top + target.crop.height - 1, sink,
                                            watch, &converted, held);
    if (!read) {
        result.cancelled = read.failure == LoadFailure::Cancelled;
        result.failure = read.failure == LoadFailure::OverLimits ? kTooLarge : kCannotDecode;
        return result;
    }
    result.pixels = sink.Take();
    return result;
}

}  // namespace pixmetra
