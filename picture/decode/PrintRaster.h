// The print's consumer: the part of the stored picture that lands on the
// sheet, each printed pixel the average of the area it covers, in RGB.
#pragma once

#include "picture/decode/PixelSource.h"
#include "picture/shrink/BoxShrink.h"
#include "print/AreaAverage.h"
#include "print/PrintPixels.h"

#include <QImage>

#include <optional>
#include <vector>

namespace pixmetra {

class PrintRaster final : public RowConsumer {
public:
    // crop in stored pixels; width x height the pixels it is printed with,
    // in the stored orientation.
    PrintRaster(const PixelRect& crop, int width, int height) : m_crop(crop), m_nWidth(width), m_nHeight(height) {}

    bool Begin(const PictureFacts& facts, const RowShape& shape, LoadResult& why) override;
    void Row(int y, const std::uint8_t* pixels) override;
    void Pixels(int x, int y, const std::uint8_t* pixels, int count, int step) override;
    bool End(LoadResult& why) override;

    // RGB888, sRGB, as stored; no more pixels than the rows had of the crop.
    QImage Take() { return std::move(m_image); }

    // The stored rows the print needs, for RowRequest.
    int FirstStoredRow() const { return m_crop.top; }
    int LastStoredRow() const { return m_crop.top + m_crop.height - 1; }

private:
    void AddCropRow(const std::uint8_t* rgba);

    PixelRect m_crop;
    int m_nWidth;
    int m_nHeight;
    PixelRect m_rows;  // the crop in the rows' pixels
    std::optional<AreaAverage> m_average;
    std::vector<std::uint8_t> m_rgb;
    QImage m_image;
    // Rows that do not come top down are gathered, shrunk, first.
    std::optional<BoxShrink> m_gather;
    QImage m_gathered;
    bool m_bPlaceDirectly = false;  // gathered unshrunk, without the shrink
    bool m_bTopDown = true;
    bool m_bAlpha = false;
    int m_nRowsAdded = 0;
};

}  // namespace pixmetra
