// A picture with what a photo has: smooth colour, fine grain and hard edges
// in brightness, so that a preview made from part of a file (a thumbnail,
// the first scans) shows any fault of scaling or coding on one of them; and
// how far such a preview is from the whole picture shrunk.
#pragma once

#include <QImage>

#include <cstdint>

namespace pixmetra::test {

// RGB32; the grain follows from seed, so a picture is the same on every run.
QImage PhotoLikeImage(int width, int height, std::uint32_t seed);

// The mean over all pixels and channels of |a - b|, in levels of 255; 255
// (and a failed expectation) when the sizes differ.
double MeanAbsoluteError(const QImage& a, const QImage& b);

}  // namespace pixmetra::test
