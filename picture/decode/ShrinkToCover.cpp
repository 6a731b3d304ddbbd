/*
 * Collects a source's rows into one image, shrunk as they arrive. Begin fixes the shrink factor
 * and allocates the image, Row and Pixels feed BoxShrink, and End flushes what it still holds.
 * Take gives the image only after End, so a read that stopped midway yields none.
 */
#include "picture/decode/ShrinkToCover.h"

#include "picture/decode/PictureLimits.h"

#include <cstring>

namespace pixmetra {

bool ShrinkToCover::Begin(const PictureFacts& facts, const RowShape& shape, LoadResult& why)
{
    m_facts = facts;
    if (m_coverFor) {
        m_cover = m_coverFor(facts.stored);
    }
    const QSize size = shape.size;
    if (size.isEmpty()) {
        why = LoadFailed(LoadFailure::Undecodable);
        return false;
    }
    // The factor comes from the size of the rows given, which need not be facts.stored when a
    // source reads smaller.
    m_shrink.emplace(size.width(), size.height(),
                     BoxShrink::FactorFor(size.width(), size.height(), m_cover.width(), m_cover.height()),
                     shape.order == RowOrder::Scattered);
    // The limit applies to the shrunk size, the only one allocated here.
    if (!FitsCanvasLimit(m_shrink->OutWidth(), m_shrink->OutHeight())) {
        why = LoadFailed(LoadFailure::OverLimits);
        return false;
    }
    m_image = QImage(m_shrink->OutWidth(), m_shrink->OutHeight(),
                     facts.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (m_image.isNull()) {
        why = LoadFailed(LoadFailure::OverLimits);
        return false;
    }
    return true;
}

void ShrinkToCover::Deliver(int y, const std::uint8_t* pixels)
{
    // Copies the pixels alone, 4 bytes each, as a scan line may be padded.
    std::memcpy(m_image.scanLine(y), pixels, std::size_t(m_image.width()) * 4);
}

void ShrinkToCover::Row(int y, const std::uint8_t* pixels)
{
    m_shrink->AddRow(y, pixels, [this](int out, const std::uint8_t* p) { Deliver(out, p); });
}

void ShrinkToCover::Pixels(int x, int y, const std::uint8_t* pixels, int count, int step)
{
    m_shrink->AddPixels(x, y, pixels, count, step);
}

bool ShrinkToCover::End(LoadResult&)
{
    m_shrink->Finish([this](int out, const std::uint8_t* p) { Deliver(out, p); });
    m_bDone = true;
    return true;
}

ScaledStill ShrinkToCover::Take()
{
    ScaledStill still;
    still.stored = m_facts.stored;
    if (m_bDone) {
        // The image is moved out, so a second Take gives a null one.
        still.image = std::move(m_image);
    }
    return still;
}

ScaledStill ReadShrunk(PixelSource& source, QSize cover, Operation* operation, LoadResult& why)
{
    RowRequest request;
    request.cover = cover;
    ShrinkToCover shrink(cover);
    why = ReadPixels(source, request, shrink, operation);
    ScaledStill still = why ? shrink.Take() : ScaledStill{};
    // A failed read has no size from shrink; the source may still know it.
    if (still.stored.isEmpty()) {
        still.stored = source.Facts().stored;
    }
    return still;
}

}  // namespace pixmetra
