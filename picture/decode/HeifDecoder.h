// Decodes the primary image of a HEIF (HEIC) or AVIF file through libheif,
// read from the file in pieces, turned upright by the file's own
// transformations, within the canvas limit.
#pragma once

#include "picture/decode/LoadResult.h"
#include "picture/decode/Operation.h"

#include <QImage>
#include <QSize>

#include <functional>

namespace pixmetra {

class PictureFile;

// RGB32 or premultiplied ARGB32 upright; null with the reason in failure.
// A picture of more than twice the cover that coverFor gives for its size,
// on each axis, comes out shrunk by whole squares to no less than that;
// natural gets the picture's own upright size.
QImage DecodeHeif(const PictureFile& file, const std::function<QSize(QSize)>& coverFor, QSize& natural,
                  LoadResult& failure, const Operation* operation = nullptr);

}  // namespace pixmetra
