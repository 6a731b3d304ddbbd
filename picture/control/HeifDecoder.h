// Decodes the primary image of a HEIF (HEIC) or AVIF file through libheif,
// read from the file in pieces, turned upright by the file's own
// transformations, within the canvas limit.
#pragma once

#include "picture/control/LoadResult.h"

#include <QImage>

namespace pixmetra {

class PictureFile;

// RGB32 or premultiplied ARGB32 upright; null with the reason in failure.
QImage DecodeHeif(const PictureFile& file, LoadResult& failure);

}  // namespace pixmetra
