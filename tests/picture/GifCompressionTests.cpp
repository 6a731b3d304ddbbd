// LZW-compressed GIFs from the test writer: Qt's own reader and our frame
// decoder, through the picture control, both give back the written pixels,
// whether the string table fills and starts over, codes reach 12 bits or
// the palette has two colours or 256.
#include "picture/control/CAnimatedPicture.h"
#include "picture/control/DecodedPicture.h"
#include "tests/picture/support/GifLzw.h"
#include "tests/picture/support/GifWriter.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <random>

namespace pixmetra::test {
namespace {

enum class Content { Noise, Solid, Gradient };

// A picture of the given kind; seed makes the frames of one file differ.
std::vector<std::uint8_t> Pixels(Content content, int width, int height, int colours, unsigned seed)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int index = 0;
            switch (content) {
            case Content::Noise: index = static_cast<int>(random() % static_cast<unsigned>(colours)); break;
            case Content::Solid: index = static_cast<int>(seed) % colours; break;
            case Content::Gradient: {
                // A diagonal ramp with a disc on it and a pixel of grain in sixteen.
                const int dx = x - width / 3 - static_cast<int>(seed) * 5;
                const int dy = y - height / 2;
                index = (x + y) * (colours / 2) / (width + height);
                if (dx * dx + dy * dy < height * height / 16) {
                    index += colours / 2;
                }
                if (random() % 16 == 0) {
                    index = (index + 1) % colours;
                }
            }
            }
            pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(index);
        }
    }
    return pixels;
}

struct CompressCase {
    const char* name;
    Content content;
    int width;
    int height;
    int colours;
    bool interlaced;
    int minCodeSize;  // what the writer must choose
    bool tableResets;
    int widestCode;
};

const CompressCase kCases[] = {
    {"noise_256_colours", Content::Noise, 400, 300, 256, false, 8, true, 12},
    {"noise_2_colours", Content::Noise, 400, 300, 2, false, 2, true, 12},
    {"noise_interlaced", Content::Noise, 101, 77, 64, true, 6, true, 12},
    {"solid_1920_by_1200", Content::Solid, 1920, 1200, 4, false, 2, false, 12},
    {"solid_small", Content::Solid, 37, 5, 4, false, 2, false, 5},
    {"gradient", Content::Gradient, 480, 360, 64, false, 6, true, 12},
    {"gradient_interlaced", Content::Gradient, 333, 211, 128, true, 7, true, 12},
    {"one_pixel", Content::Solid, 1, 1, 2, false, 2, false, 3},
};

GifLayout Animation(const CompressCase& c)
{
    GifLayout layout;
    layout.screenWidth = c.width;
    layout.screenHeight = c.height;
    layout.palette = DistinctPalette(c.colours);
    layout.compress = true;
    for (unsigned seed : {1u, 2u}) {
        GifFrameLayout frame = SolidFrame(0, 0, c.width, c.height, 0, 5);
        frame.pixels = Pixels(c.content, c.width, c.height, c.colours, seed);
        frame.interlaced = c.interlaced;
        layout.frames.push_back(std::move(frame));
    }
    return layout;
}

// The first row and column where image and the written indices differ, or "".
std::string FirstDifference(const QImage& image, const GifFrameLayout& frame, const std::vector<QRgb>& palette)
{
    if (image.size() != QSize(frame.width, frame.height)) {
        return "size differs";
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < frame.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < frame.width; ++x) {
            const QRgb expected = palette[frame.pixels[static_cast<std::size_t>(y) * frame.width + x]];
            if (line[x] != expected) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "";
}

class CompressedGif : public ::testing::TestWithParam<CompressCase> {};

// The pictures reach what each case is named for.
TEST_P(CompressedGif, ReachesItsCodePaths)
{
    const CompressCase& c = GetParam();
    const GifLayout layout = Animation(c);
    LzwStats stats;
    LzwEncode(layout.frames[0].pixels, c.minCodeSize, &stats);
    EXPECT_EQ(stats.clears > 0, c.tableResets) << stats.clears << " clears";
    EXPECT_EQ(stats.widestCode, c.widestCode);

    // Header, global table, then the first frame's control extension and
    // image descriptor lead to its minimum code size.
    const QByteArray gif = WriteGif(layout);
    int tableEntries = 2;
    while (tableEntries < c.colours) {
        tableEntries *= 2;
    }
    EXPECT_EQ(gif.at(13 + 3 * tableEntries + 8 + 10), c.minCodeSize);
}

TEST_P(CompressedGif, QtReadsTheWrittenPixels)
{
    const CompressCase& c = GetParam();
    const GifLayout layout = Animation(c);
    QBuffer buffer;
    buffer.setData(WriteGif(layout));
    QImageReader reader(&buffer, "gif");
    for (std::size_t i = 0; i < layout.frames.size(); ++i) {
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "frame " << i << ": " << reader.errorString().toStdString();
        EXPECT_EQ(FirstDifference(image, layout.frames[i], layout.palette), "") << "frame " << i;
    }
}

TEST_P(CompressedGif, OurDecoderReadsTheWrittenPixels)
{
    const CompressCase& c = GetParam();
    const GifLayout layout = Animation(c);
    CAnimatedPicture picture;
    // Shown whole, however small the test's screen.
    ASSERT_EQ(picture.LoadFromMemoryScaled(WriteGif(layout), layout.screenWidth, layout.screenHeight), 1);
    ASSERT_TRUE(picture.IsAnimation());
    ASSERT_EQ(picture.Frames().size(), layout.frames.size());
    for (std::size_t i = 0; i < layout.frames.size(); ++i) {
        const QImage& image = picture.Frames()[i].pPicture->Image();
        EXPECT_EQ(FirstDifference(image, layout.frames[i], layout.palette), "") << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, CompressedGif, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Content like an animation's shrinks to a fraction of the uncompressed file.
TEST(GifCompression, ShrinksTypicalContent)
{
    struct SizeCase {
        Content content;
        int colours;
        double atMost;  // compressed size over uncompressed
    };
    for (const SizeCase& s : {SizeCase{Content::Gradient, 64, 0.3}, SizeCase{Content::Solid, 64, 0.02}}) {
        const CompressCase c{"", s.content, 480, 360, s.colours, false, 0, false, 0};
        GifLayout layout = Animation(c);
        const QByteArray compressed = WriteGif(layout);
        layout.compress = false;
        const QByteArray plain = WriteGif(layout);
        EXPECT_LE(double(compressed.size()) / double(plain.size()), s.atMost)
            << compressed.size() << " of " << plain.size() << " bytes, content " << static_cast<int>(s.content);
    }
}

TEST(GifCompression, RefusesIndicesTheCodeSizeDoesNotHold)
{
    EXPECT_THROW(LzwEncode({0, 1, 4}, 2), std::invalid_argument);
    EXPECT_THROW(LzwEncode({0}, 1), std::invalid_argument);
    EXPECT_THROW(LzwEncode({0}, 9), std::invalid_argument);
}

}  // namespace
}  // namespace pixmetra::test
