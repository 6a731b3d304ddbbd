// A picture with what a photo has: smooth colour, fine grain and hard edges
// in brightness, so that a preview made from part of a file (a thumbnail,
// the first scans) shows any fault of scaling or coding on one of them.
#pragma once

#include <QImage>

#include <cstdint>

namespace pixmetra::test {

// RGB32; the grain follows from seed, so a picture is the same on every run.
QImage PhotoLikeImage(int width, int height, std::uint32_t seed);

}  // namespace pixmetra::test
