// What the row decoders' tests share: a file opened as the load opens it,
// a whole decode shrunk by the same box shrinker, and how far two pictures
// are apart.
#pragma once

#include "picture/decode/Operation.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/ScaledStill.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <optional>
#include <string>

namespace pixmetra::test {

std::unique_ptr<PictureFile> OpenPicture(const std::string& path);

// image (any format) as non-premultiplied ARGB32, each factor x factor
// square averaged.
QImage BoxShrunk(const QImage& image, int factor);

// The largest difference of one channel between two pictures of one size
// (both taken as non-premultiplied ARGB32); 256 when the sizes differ.
int LargestDifference(const QImage& a, const QImage& b);

// A cover that makes the box shrinker pick factor for a picture of size.
QSize CoverForFactor(QSize size, int factor);

// bytes decoded whole by Qt's reader for format.
QImage QtDecodeAs(const QByteArray& bytes, const char* format);

// The file at path through decoder, shrunk to cover.
std::optional<ScaledStill> DecodeWith(ScaledStillDecoder decoder, const std::string& path, QSize cover,
                                      LoadResult& failure, Operation* operation = nullptr);

// A 9000 x 8000 picture at path, past the canvas limit, of one colour on
// average: the window's load takes its size, keeps an image about the
// preview's size, draws the average, and decodes again for a larger draw.
void ExpectLoadedIntoThePreviewSize(const std::string& path, QColor average);

}  // namespace pixmetra::test
