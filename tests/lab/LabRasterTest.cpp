/*
 * Checks the plan for a lab file: its pixel size, which part of the picture is used, where that
 * part lands and how the print is rated. The expected sizes are fixed numbers, so the conversion
 * from centimetres is not tested against itself. The tests go from the side length alone to whole
 * plans, then to the rating and to input that must give no plan.
 */
#include "lab/LabRaster.h"

#include "calculator/PaperPresets.h"

#include <gtest/gtest.h>

#include <string>

namespace pixmetra::test {
namespace {

// Both resolutions are listed because one can't be had by scaling the other's rounded value. A
// side of 3.5 cm is 413 pixels at 300 dpi and 330.7, so 331, at 240, while 413 x 0.8 would round
// to 330. Width is never more than height here, and the landscape checks rely on knowing which
// side is which.
struct LabSize {
    const char* paper;
    int width300, height300;  // upright, round(cm / 2.54 x dpi) worked out by hand from the lab's sizes
    int width240, height240;
};

// clang-format off
const LabSize kLabSizes[] = {
    {"pass-35x45", 413, 531, 331, 425},     {"foto-9x13", 1051, 1500, 841, 1200},
    {"foto-10x15", 1205, 1795, 964, 1436},  {"foto-13x18", 1500, 2102, 1200, 1682},
    {"foto-15x20", 1772, 2398, 1417, 1918}, {"foto-20x30", 2398, 3602, 1918, 2882},
    {"foto-30x40", 3602, 4795, 2882, 3836}, {"foto-30x45", 3602, 5409, 2882, 4328},
    {"foto-40x60", 4795, 7193, 3836, 5754}, {"foto-50x70", 6000, 8268, 4800, 6614},
    {"foto-50x75", 6000, 9000, 4800, 7200}, {"foto-60x90", 7205, 10630, 5764, 8504},
    {"2x2in", 600, 600, 480, 480},          {"4x6in", 1200, 1800, 960, 1440},
    {"5x7in", 1500, 2100, 1200, 1680},      {"8x10in", 2400, 3000, 1920, 2400},
    {"Letter", 2550, 3300, 2040, 2640},     {"8x12in", 2400, 3600, 1920, 2880},
    {"11x14in", 3300, 4200, 2640, 3360},    {"foto-10x10", 1205, 1205, 964, 964},
    {"foto-20x20", 2398, 2398, 1918, 1918}, {"foto-30x30", 3602, 3602, 2882, 2882},
    {"foto-10x30", 1205, 3602, 964, 2882},  {"foto-20x60", 2398, 7193, 1918, 5754},
    {"A6", 1240, 1748, 992, 1398},          {"A5", 1748, 2480, 1398, 1984},
    {"A4", 2480, 3508, 1984, 2806},         {"A3", 3508, 4961, 2806, 3969},
    {"A2", 4961, 7016, 3969, 5613},         {"A1", 7016, 9933, 5613, 7946},
};
// clang-format on

const LabSize* SizeOf(const std::string& paper)
{
    for (const LabSize& size : kLabSizes) {
        if (paper == size.paper)
            return &size;
    }
    // Null means the table has no row for the paper; the caller must check before using the
    // result.
    return nullptr;
}

TEST(LabRaster, EveryPaperAtThreeHundredAndTwoHundredFortyDpi)
{
    // The loop runs over the program's presets, not over the table, so a new preset without a row
    // here fails. The assertion on the pointer also stops the test before the null would be read.
    for (const PaperPreset& preset : PaperPresets()) {
        const LabSize* size = SizeOf(preset.name);
        ASSERT_NE(size, nullptr) << preset.name << " has no worked-out pixel size";
        EXPECT_EQ(LabPixelsPerSide(preset.widthCm, 300), size->width300) << preset.name;
        EXPECT_EQ(LabPixelsPerSide(preset.heightCm, 300), size->height300) << preset.name;
        EXPECT_EQ(LabPixelsPerSide(preset.widthCm, 240), size->width240) << preset.name;
        EXPECT_EQ(LabPixelsPerSide(preset.heightCm, 240), size->height240) << preset.name;
        // A portrait picture gets the paper upright, a landscape one turned.
        for (const int dpi : {300, 240}) {
            const int w = dpi == 300 ? size->width300 : size->width240;
            const int h = dpi == 300 ? size->height300 : size->height240;
            // The portrait plan uses Cut and the landscape one Borders, since the file's size must
            // follow from paper, direction and dpi, whatever the fit.
            const std::optional<LabRaster> portrait =
                PlanLabRaster(9000, 12000, preset.widthCm, preset.heightCm, LabFit::Cut, dpi);
            ASSERT_TRUE(portrait.has_value()) << preset.name;
            EXPECT_EQ(portrait->width, w) << preset.name << " at " << dpi;
            EXPECT_EQ(portrait->height, h) << preset.name << " at " << dpi;
            const std::optional<LabRaster> landscape =
                PlanLabRaster(12000, 9000, preset.widthCm, preset.heightCm, LabFit::Borders, dpi);
            ASSERT_TRUE(landscape.has_value()) << preset.name;
            // The table holds upright sizes, so a turned paper swaps them: foto-10x15 at 300 dpi
            // becomes 1795 wide and 1205 high. Square papers stay as they are.
            EXPECT_EQ(landscape->width, std::max(w, h)) << preset.name << " at " << dpi;
            EXPECT_EQ(landscape->height, std::min(w, h)) << preset.name << " at " << dpi;
        }
    }
}

TEST(LabRaster, RoundsToTheNearestPixel)
{
    // 10.2 cm at 300 dpi is 1204.72 pixels, 15.2 cm 1795.28; an exact inch is its dpi.
    EXPECT_EQ(LabPixelsPerSide(10.2, 300), 1205);
    EXPECT_EQ(LabPixelsPerSide(15.2, 300), 1795);
    EXPECT_EQ(LabPixelsPerSide(2.54, 300), 300);
    EXPECT_EQ(LabPixelsPerSide(25.4, 254), 2540);
    EXPECT_EQ(LabPixelsPerSide(0.0, 300), 0);
    // 1270 cm at 300 dpi is exactly the most; a hair more is none.
    EXPECT_EQ(LabPixelsPerSide(1270.0, 300), kMostLabPixels);
    // The limit is 1270 / 2.54 x 300 = 150000 pixels. A longer side gives 0 and is not cut down to
    // the limit, so callers can treat 0 as no usable size.
    EXPECT_EQ(LabPixelsPerSide(1270.01, 300), 0);
}

// The target is measured in pixels of the file, the source in pixels of the picture. Each
// rectangle holds left, top, width and height, not its right and bottom edges.
struct PlacementCase {
    const char* label;
    int pictureW, pictureH;
    LabFit fit;
    int width, height;  // the file
    PixelRect target;
    PixelRect source;
    bool enlarged;
    PrintQuality rating;
};

TEST(LabRaster, PicturePlacedAsThePrintPlacesIt)
{
    // 3000 x 2000 on foto-10x15, turned to 15.2 x 10.2 cm: with borders the
    // image is 15.20 x 10.13 cm, 0.35 mm white above and below (4 of 1205
    // rows); cut it is 15.30 x 10.20 cm, 0.5 mm of 153 cut left and right
    // (9.8 of 3000 columns); 1000 x 667 is cut 0.9 mm of 152.9, its columns
    // 3 to 997 enlarged to 1795.
    const PlacementCase cases[] = {
        {"borders",
         3000,
         2000,
         LabFit::Borders,
         1795,
         1205,
         {0, 4, 1795, 1197},
         {0, 0, 3000, 2000},
         false,
         PrintQuality::VeryGood},
        {"cut",
         3000,
         2000,
         LabFit::Cut,
         1795,
         1205,
         {0, 0, 1795, 1205},
         {10, 0, 2980, 2000},
         false,
         PrintQuality::VeryGood},
        {"stretched",
         3000,
         2000,
         LabFit::Stretched,
         1795,
         1205,
         {0, 0, 1795, 1205},
         {0, 0, 3000, 2000},
         false,
         PrintQuality::VeryGood},
        {"portrait cut",
         2000,
         3000,
         LabFit::Cut,
         1205,
         1795,
         {0, 0, 1205, 1795},
         {0, 10, 2000, 2980},
         false,
         PrintQuality::VeryGood},
        {"too few pixels",
         1000,
         667,
         LabFit::Cut,
         1795,
         1205,
         {0, 0, 1795, 1205},
         {3, 0, 994, 667},
         true,
         PrintQuality::Weak},
    };
    // The paper is passed upright as 10.2 x 15.2 each time, so the landscape rows also show that
    // the plan turns it. In the borders row the image is 10.13 cm or 1197 rows high, and the 8
    // rows left over are split into 4 above and 4 below.
    for (const PlacementCase& c : cases) {
        const std::optional<LabRaster> raster = PlanLabRaster(c.pictureW, c.pictureH, 10.2, 15.2, c.fit, 300);
        ASSERT_TRUE(raster.has_value()) << c.label;
        EXPECT_EQ(raster->width, c.width) << c.label;
        EXPECT_EQ(raster->height, c.height) << c.label;
        EXPECT_EQ(raster->target.left, c.target.left) << c.label;
        EXPECT_EQ(raster->target.top, c.target.top) << c.label;
        EXPECT_EQ(raster->target.width, c.target.width) << c.label;
        EXPECT_EQ(raster->target.height, c.target.height) << c.label;
        // Cutting shrinks the source and leaves the target full: 9.8 columns lost on either side
        // of 3000 round to a left edge of 10 and a width of 2980.
        EXPECT_EQ(raster->source.left, c.source.left) << c.label;
        EXPECT_EQ(raster->source.top, c.source.top) << c.label;
        EXPECT_EQ(raster->source.width, c.source.width) << c.label;
        EXPECT_EQ(raster->source.height, c.source.height) << c.label;
        EXPECT_EQ(raster->enlarged, c.enlarged) << c.label;
        EXPECT_EQ(raster->rating, c.rating) << c.label;
    }
}

TEST(LabRaster, RatingIsTheResolutionsUnlessThePictureIsEnlarged)
{
    // 1500 x 1000 on 10 x 15 at 240 dpi: 251 dpi, "gut", and enough pixels for 1436 x 964.
    const std::optional<LabRaster> enough = PlanLabRaster(1500, 1000, 10.2, 15.2, LabFit::Borders, 240);
    ASSERT_TRUE(enough.has_value());
    EXPECT_FALSE(enough->enlarged);
    // The picture's 1500 columns cover 15.2 cm, or 5.98 inches, which gives 250.7 and rounds to
    // 251.
    EXPECT_EQ(enough->dpiH, 251);
    EXPECT_EQ(enough->rating, PrintQuality::Good);
    // 1400 x 933 prints at 234 dpi, "gut" by itself, but has fewer pixels than the file.
    const std::optional<LabRaster> few = PlanLabRaster(1400, 933, 10.2, 15.2, LabFit::Borders, 240);
    ASSERT_TRUE(few.has_value());
    EXPECT_EQ(few->width, 1436);
    EXPECT_TRUE(few->enlarged);
    // The lower of the two resolutions is still good, so the weak rating below can come only from
    // the enlargement of 1400 columns to 1436.
    EXPECT_EQ(RateResolution(std::min(few->dpiH, few->dpiV)), PrintQuality::Good);
    EXPECT_EQ(few->rating, PrintQuality::Weak);
    EXPECT_STREQ(PrintQualityText(few->rating), "schwach");
}

// Each call spoils one value of a plan that otherwise works. The last one has a valid dpi in
// itself, but 10.2 cm would need about 401575 pixels, far over the limit for a side.
TEST(LabRaster, NothingWithoutPixelsPaperOrResolution)
{
    EXPECT_FALSE(PlanLabRaster(0, 2000, 10.2, 15.2, LabFit::Cut, 300).has_value());
    EXPECT_FALSE(PlanLabRaster(3000, 2000, 0.0, 15.2, LabFit::Cut, 300).has_value());
    EXPECT_FALSE(PlanLabRaster(3000, 2000, 10.2, 15.2, LabFit::Cut, 0).has_value());
    EXPECT_FALSE(PlanLabRaster(3000, 2000, 10.2, 15.2, LabFit::Cut, 100000).has_value());
}

}  // namespace
}  // namespace pixmetra::test
