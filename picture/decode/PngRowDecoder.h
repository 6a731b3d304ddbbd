// Decodes a PNG row by row straight into a reduced size, averaging each
// square of rows and columns, so that memory is the output and a row,
// never the whole picture. An interlaced PNG's passes are summed where
// their pixels fall.
#pragma once

#include "picture/decode/RowReader.h"
#include "picture/decode/ScaledStill.h"

namespace pixmetra {

std::optional<LoadResult> ReadPngRows(const PictureFile& file, const RowRequest& request, RowConsumer& consumer,
                                      PictureFacts& facts, Operation* operation);

std::optional<ScaledStill> DecodePngRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                         LoadResult& failure, Operation* operation = nullptr);

}  // namespace pixmetra
