// What a decoder that reads a still picture a row (or tile) at a time and
// shrinks it on the way gives: the picture never exists at full size.
#pragma once

#include "picture/decode/LoadResult.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

namespace pixmetra {

class PictureFile;
struct Operation;

struct ScaledStill {
    QImage image;  // RGBA8888 (or RGBX8888) in sRGB, at least the cover asked for; null on failure
    QSize stored;  // the picture's own size, as stored
};

// A decoder of that kind. coverFor gives, from the stored size, the size the
// result must cover. None: the file is of a kind this decoder leaves to
// another (the caller then tries Qt's reader). A failure sets failure and
// gives a null image.
using ScaledStillDecoder = std::optional<ScaledStill> (*)(const PictureFile& file,
                                                          const std::function<QSize(QSize)>& coverFor,
                                                          LoadResult& failure, Operation* operation);

}  // namespace pixmetra
