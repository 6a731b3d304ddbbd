// Decodes an uncompressed BMP (1, 4 and 8 bits with a palette, 16 and 32
// bits with or without colour masks, 24 bits) many rows at a time straight
// into a reduced size, so that memory is the output and a few rows, never
// the whole picture. Run-length, JPEG and PNG payloads and headers of other
// kinds are left to Qt's reader.
#pragma once

#include "picture/decode/RowReader.h"
#include "picture/decode/ScaledStill.h"

namespace pixmetra {

std::optional<LoadResult> ReadBmpRows(const PictureFile& file, const RowRequest& request, RowConsumer& consumer,
                                      PictureFacts& facts, Operation* operation);

std::optional<ScaledStill> DecodeBmpRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                         LoadResult& failure, Operation* operation = nullptr);

}  // namespace pixmetra
