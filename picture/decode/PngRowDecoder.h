// Decodes a PNG row by row straight into a reduced size, averaging each
// square of rows and columns, so that memory is the output and a row,
// never the whole picture. An interlaced PNG's passes are summed where
// their pixels fall.
#pragma once

#include "picture/decode/ScaledStill.h"

namespace pixmetra {

std::optional<ScaledStill> DecodePngRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                         LoadResult& failure);

}  // namespace pixmetra
