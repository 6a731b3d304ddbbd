// The preview's consumer: rows shrunk by whole squares to no fewer pixels
// than the size shown needs, kept as one picture in the stored orientation.
#pragma once

#include "picture/decode/PixelSource.h"
#include "picture/decode/ScaledStill.h"
#include "picture/shrink/BoxShrink.h"

#include <QImage>

#include <functional>
#include <optional>

namespace pixmetra {

class ShrinkToCover final : public RowConsumer {
public:
    // cover: the fewest pixels to keep on each axis of the stored picture.
    explicit ShrinkToCover(QSize cover) : m_cover(cover) {}
    // The cover from the stored size, once the source has read it.
    explicit ShrinkToCover(std::function<QSize(QSize)> coverFor) : m_coverFor(std::move(coverFor)) {}

    bool Begin(const PictureFacts& facts, const RowShape& shape, LoadResult& why) override;
    void Row(int y, const std::uint8_t* pixels) override;
    void Pixels(int x, int y, const std::uint8_t* pixels, int count, int step) override;
    bool End(LoadResult& why) override;

    // RGBA8888 in sRGB (RGBX8888 when the facts say there is no alpha), as
    // stored; null unless End succeeded.
    ScaledStill Take();
    const PictureFacts& Facts() const { return m_facts; }

private:
    void Deliver(int y, const std::uint8_t* pixels);

    QSize m_cover;
    std::function<QSize(QSize)> m_coverFor;
    PictureFacts m_facts;
    std::optional<BoxShrink> m_shrink;
    QImage m_image;
    bool m_bDone = false;
};

// Reads source into the size that cover asks for; the still, or a null image
// with the reason in why.
ScaledStill ReadShrunk(PixelSource& source, QSize cover, Operation* operation, LoadResult& why);

}  // namespace pixmetra
