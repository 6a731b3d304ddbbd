// The shape of a reader that gives a format's rows as they are stored (PNG,
// TIFF, BMP, WebP), and the wrappers that make a source or a shrunk still
// of one.
#pragma once

#include "picture/decode/PixelSource.h"
#include "picture/decode/ScaledStill.h"

#include <memory>
#include <optional>

namespace pixmetra {

// Adds what the decoder finds to facts, then gives the rows to consumer.
// None: a file of a kind this reader leaves to Qt's readers (nothing was
// given to consumer).
using RowReader = std::optional<LoadResult> (*)(const PictureFile& file, const RowRequest& request,
                                                RowConsumer& consumer, PictureFacts& facts, Operation* operation);

// A source over reader for a file whose header gave facts; a file the
// reader leaves goes to fallback, when there is one.
std::unique_ptr<PixelSource> RowReaderSource(RowReader reader, std::shared_ptr<const PictureFile> file,
                                             const PictureFacts& facts, RowReader fallback = nullptr);

// What the header of file tells, as facts; none with the reason in why.
std::optional<PictureFacts> HeaderFacts(const PictureFile& file, LoadResult& why);

// file read by reader, in sRGB, shrunk to what coverFor asks of the stored
// size: what the row decoders' ScaledStillDecoder entries give.
std::optional<ScaledStill> DecodeScaled(RowReader reader, const PictureFile& file,
                                        const std::function<QSize(QSize)>& coverFor, LoadResult& failure,
                                        Operation* operation);

}  // namespace pixmetra
