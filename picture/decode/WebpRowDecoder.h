// Decodes a still WebP straight into a reduced size with libwebp's own
// scaler, fed from the file a block at a time, so that the full-size
// picture never exists in our memory. A lossless picture (and the alpha of
// a lossy one) still costs libwebp bytes of its own for every pixel and the
// whole file: one past its share of memory is refused as over the limits.
// Animations are left to Qt's reader.
#pragma once

#include "picture/decode/RowReader.h"
#include "picture/decode/ScaledStill.h"

namespace pixmetra {

std::optional<LoadResult> ReadWebpRows(const PictureFile& file, const RowRequest& request, RowConsumer& consumer,
                                       PictureFacts& facts, Operation* operation);

std::optional<ScaledStill> DecodeWebpRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                          LoadResult& failure, Operation* operation = nullptr);

}  // namespace pixmetra
