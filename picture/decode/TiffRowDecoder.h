// Decodes the first page of a TIFF row by row (a tiled one a row of tiles
// at a time) straight into a reduced size, so that memory is the output and
// a few rows, never the whole picture. Grey, palette, RGB, CMYK and JPEG's
// YCbCr of 1 to 16 bits are read here; the rest is left to Qt's reader.
#pragma once

#include "picture/decode/RowReader.h"
#include "picture/decode/ScaledStill.h"

namespace pixmetra {

std::optional<LoadResult> ReadTiffRows(const PictureFile& file, const RowRequest& request, RowConsumer& consumer,
                                       PictureFacts& facts, Operation* operation);

std::optional<ScaledStill> DecodeTiffRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                          LoadResult& failure, Operation* operation = nullptr);

}  // namespace pixmetra
