// The size a chosen picture is drawn at in the preview box: its
// own when it fits, else shrunk keeping its shape, never below one pixel.
#pragma once

#include "preview/PreviewState.h"

#include <QSize>

#include <algorithm>

namespace pixmetra::test {

inline QSize FitIntoPreviewBox(int width, int height)
{
    constexpr int kBoxWidth = kPreviewBox.width;
    constexpr int kBoxHeight = kPreviewBox.height;
    if (width <= kBoxWidth && height <= kBoxHeight) {
        return {width, height};
    }
    const double ratio = std::min(double(kBoxWidth) / width, double(kBoxHeight) / height);
    return {std::max(1, int(width * ratio)), std::max(1, int(height * ratio))};
}

}  // namespace pixmetra::test
