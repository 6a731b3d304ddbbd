// What every print decoder shares: the part of the stored picture to decode
// and the sink its rows go into, shrunk and converted to sRGB on the way.
#pragma once

#include "picture/decode/ColourToSrgb.h"
#include "picture/decode/PrintDecode.h"
#include "print/AreaAverage.h"
#include "print/PrintPixels.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstring>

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
// and converts them to sRGB.
class RowSink {
public:
    RowSink(const PixelRect& crop, int width, int height, const QByteArray& icc)
        : m_crop(crop),
          m_average(crop.width, crop.height, width, height),
          m_colour(icc),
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
            m_colour.ConvertRow(line, m_image.width());
        });
    }

    QImage Take() { return std::move(m_image); }

private:
    PixelRect m_crop;
    AreaAverage m_average;
    ColourToSrgb m_colour;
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
