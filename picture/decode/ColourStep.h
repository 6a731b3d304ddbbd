// The one colour step between every picture reader and its consumer: rows
// in the file's colours (an RGB, grey or CMYK profile, a PNG's gAMA and
// cHRM, Adobe's inverted CMYK) become sRGB, so the preview shows what
// prints. A picture that says nothing of its colours is sRGB already.
#pragma once

#include "picture/decode/PictureFacts.h"
#include "picture/decode/PixelSource.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace pixmetra {

class ColourStep {
public:
    ColourStep(const PictureFacts& facts, RowLayout layout);
    ~ColourStep();
    ColourStep(const ColourStep&) = delete;
    ColourStep& operator=(const ColourStep&) = delete;

    // True when rows pass as they are: sRGB in RowLayout::Rgba.
    bool PassesThrough() const { return m_kind == Kind::None; }

    // count pixels of four bytes, in the reader's layout, become sRGB
    // R, G, B, A in place.
    void Convert(std::uint8_t* pixels, int count);

private:
    enum class Kind { None, SwapBgr, Transform, GreyTransform, PlainCmyk };

    Kind m_kind = Kind::None;
    RowLayout m_layout;
    void* m_transform = nullptr;
    std::vector<std::uint8_t> m_scratch;
};

// A picture Qt's reader decoded, in sRGB by the profile it carries: RGBA8888
// (or RGBX8888) when it had one, unchanged otherwise; null when memory ran out.
QImage InSrgbImage(QImage image);

// Hands rows on to next in sRGB, RowLayout::Rgba: the colour step between
// every source and its consumer.
class InSrgb final : public RowConsumer {
public:
    explicit InSrgb(RowConsumer& next) : m_next(next) {}

    bool Begin(const PictureFacts& facts, const RowShape& shape, LoadResult& why) override;
    void Row(int y, const std::uint8_t* pixels) override;
    void Pixels(int x, int y, const std::uint8_t* pixels, int count, int step) override;
    bool End(LoadResult& why) override { return m_next.End(why); }

private:
    const std::uint8_t* Converted(const std::uint8_t* pixels, int count);

    RowConsumer& m_next;
    std::optional<ColourStep> m_step;
    int m_nWidth = 0;
    std::vector<std::uint8_t> m_row;
};

}  // namespace pixmetra
