// The size a chosen picture is drawn at in the 350 x 300 preview box: its
// own when it fits, else shrunk keeping its shape, never below one pixel.
#pragma once

#include <QSize>

#include <algorithm>

namespace pixmetra::test {

inline QSize FitIntoPreviewBox(int width, int height)
{
    constexpr int kBoxWidth = 350;
    constexpr int kBoxHeight = 300;
    if (width <= kBoxWidth && height <= kBoxHeight) {
        return {width, height};
    }
    const double ratio = std::min(double(kBoxWidth) / width, double(kBoxHeight) / height);
    return {std::max(1, int(width * ratio)), std::max(1, int(height * ratio))};
}

}  // namespace pixmetra::test
