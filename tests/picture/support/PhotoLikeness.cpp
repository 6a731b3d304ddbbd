/*
 * Makes repeatable photo-like test pictures and measures how far two pictures differ. The
 * generator mixes slow colour waves with grain and bright tiles, and the comparison averages
 * channel differences pixel by pixel, leaving alpha out.
 */
#include "tests/picture/support/PhotoLikeness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pixmetra::test {

QImage PhotoLikeImage(int width, int height, std::uint32_t seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Steps the function's own copy of seed and keeps its top five bits: 0 to 31 becomes -16 to
    // 15. One step per pixel in row order ties each grain value to its position.
    const auto grain = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 27) - 16;
    };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double v = double(y) / height;
            const int light = grain() + (((x / 97 + y / 61) % 3 == 0) ? 40 : 0);
            const int r = int(120 + 80 * std::sin(7.0 * u + 3.0 * v)) + light;
            const int g = int(110 + 70 * std::cos(5.0 * v - 2.0 * u)) + light;
            const int b = int(100 + 60 * std::sin(11.0 * u * v)) + light;
            row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

double MeanAbsoluteError(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    // EXPECT_EQ does not stop the function, so this return keeps the loops from reading outside b.
    if (a.size() != b.size())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

}  // namespace pixmetra::test
