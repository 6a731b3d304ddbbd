// What every print decoder shares: the part of the stored picture to decode
// and the sink its rows go into, shrunk and converted to sRGB on the way.
#pragma once

#include "picture/decode/ColourStep.h"
#include "picture/decode/PrintDecode.h"
#include "print/AreaAverage.h"
#include "print/PrintPixels.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <vector>

namespace pixmetra {

inline constexpr const char* kCannotDecode = "Das Bild lässt sich nicht lesen.";
inline constexpr const char* kTooLarge = "Das Bild ist zu gross, um es zu drucken.";

// What is decoded: a part of the stored picture, shrunk to the print's pixels.
struct DecodeTarget {
    PixelRect crop;  // stored pixels, in the header's size
    int width = 0;   // stored orientation
    int height = 0;
};

// Takes decoded rows of the stored picture, keeps the crop's, shrinks them
// and converts them to sRGB through the one colour step.
class RowSink {
public:
    RowSink(const PixelRect& crop, int width, int height, const QByteArray& icc)
        : m_crop(crop),
          m_average(crop.width, crop.height, width, height),
          m_colour(FactsOf(icc), RowLayout::Rgba),
          m_image(width, height, QImage::Format_RGB888)
    {
    }

    bool Ready() const { return !m_image.isNull(); }

    void Add(int row, const std::uint8_t* rgb)
    {
        if (row < m_crop.top || row >= m_crop.top + m_crop.height)
            return;
        m_average.AddRow(rgb + std::size_t(m_crop.left) * 3, [this](int y, const std::uint8_t* pixels) {
            std::uint8_t* line = m_image.scanLine(y);
            std::memcpy(line, pixels, std::size_t(m_image.width()) * 3);
            Convert(line, m_image.width());
        });
    }

    QImage Take() { return std::move(m_image); }

private:
    static PictureFacts FactsOf(const QByteArray& icc)
    {
        PictureFacts facts;
        facts.icc = icc;
        return facts;
    }

    // The colour step takes four bytes a pixel.
    void Convert(std::uint8_t* rgb, int count)
    {
        if (m_colour.PassesThrough())
            return;
        m_rgba.resize(std::size_t(count) * 4);
        for (std::size_t i = 0; i < std::size_t(count); ++i) {
            std::memcpy(&m_rgba[i * 4], rgb + i * 3, 3);
            m_rgba[i * 4 + 3] = 255;
        }
        m_colour.Convert(m_rgba.data(), count);
        for (std::size_t i = 0; i < std::size_t(count); ++i)
            std::memcpy(rgb + i * 3, &m_rgba[i * 4], 3);
    }

    PixelRect m_crop;
    AreaAverage m_average;
    ColourStep m_colour;
    std::vector<std::uint8_t> m_rgba;
    QImage m_image;
};

// A decoder whose picture is not of the header's size (a raw converter
// trims the sensor's margins): the crop at the same place, in its pixels.
PixelRect ScaledCrop(const PixelRect& crop, int fromWidth, int fromHeight, int toWidth, int toHeight);

// The decoders beside libjpeg's, each from the open regular file.
// orientation: the header's, how the stored rows stand upright.
PrintPicture DecodeHeifForPrint(int descriptor, const DecodeTarget& target, int orientation, PrintProgress* progress);
PrintPicture DecodeRawForPrint(int descriptor, int storedWidth, int storedHeight, const DecodeTarget& target,
                               PrintProgress* progress);

}  // namespace pixmetra
