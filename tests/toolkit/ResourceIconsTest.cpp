// The application, sheet and arrow icons stay visible on light and dark
// backgrounds.
#include "app/toolkit/ResourceIcons.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace pixmetra::test {
namespace {

// Weighted brightness from 0 to 255, in whole numbers. The weights add up to 1000, so a grey keeps
// its own value, and (212, 208, 200) gives 208284 / 1000 = 208.
int Luma(QRgb rgb)
{
    return (qRed(rgb) * 299 + qGreen(rgb) * 587 + qBlue(rgb) * 114) / 1000;
}

// Paints the icon over a filled, opaque 32 x 32 image. Where the icon is transparent the
// background remains, so those pixels show no contrast.
QImage OnBackground(int id, const QColor& background)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, IconPixmap(id));
    return image;
}

// A pixel a user tells from the background, whatever its hue.
constexpr int kVisibleContrast = 96;

// Works in both directions, darker or lighter. On the grey of 128 a pixel must have a brightness
// of at most 32 or at least 224 to count.
bool StandsOut(const QImage& image, int x, int y, const QColor& background)
{
    return std::abs(Luma(image.pixel(x, y)) - Luma(background.rgb())) >= kVisibleContrast;
}

struct IconCase {
    int id;
    bool alongColumns;  // the drawing spans columns first..last, else rows
    int first, last;
};

// The sheet spans columns 6..25 and rows 3..28; the arrows measure it. The
// application icon's sheet, with its photo, spans columns 5..26 and rows 3..28.
const IconCase kIcons[] = {{130, true, 6, 25},  {130, false, 3, 28}, {131, true, 6, 25},
                           {132, false, 3, 28}, {128, true, 5, 26},  {128, false, 3, 28}};

// The middle grey is the hardest case, as black and white are both only about 128 steps away. An
// icon of one colour could pass on white and vanish on black, hence the range.
const QColor kBackgrounds[] = {QColor(255, 255, 255), QColor(239, 239, 239), QColor(212, 208, 200),
                               QColor(128, 128, 128), QColor(53, 53, 53),    QColor(0, 0, 0)};

TEST(ResourceIcons, VisibleAlongTheirWholeExtentOnLightAndDarkBackgrounds)
{
    for (const IconCase& icon : kIcons) {
        // An unknown id gives a null pixmap of size 0 x 0, which stops the test here before pixels
        // are read.
        ASSERT_EQ(IconPixmap(icon.id).size(), QSize(32, 32)) << icon.id;
        for (const QColor& background : kBackgrounds) {
            const QImage image = OnBackground(icon.id, background);
            for (int i = icon.first; i <= icon.last; ++i) {
                bool seen = false;
                for (int j = 0; j < 32 && !seen; ++j) {
                    // One visible pixel anywhere in the column or row is enough. With
                    // alongColumns, i is x and j runs down the column; otherwise i is y and j runs
                    // across, so a gap anywhere in the drawing's extent is found.
                    seen = icon.alongColumns ? StandsOut(image, i, j, background) : StandsOut(image, j, i, background);
                }
                EXPECT_TRUE(seen) << "icon " << icon.id << " on " << background.name().toStdString()
                                  << (icon.alongColumns ? " column " : " row ") << i;
            }
        }
    }
}

// On a screen of ratio 2 every icon pixel is a 2 x 2 block of itself.
TEST(ResourceIcons, DoubleRatioKeepsThePixelsSharp)
{
    for (int id : {128, 130, 131, 132}) {
        // Both pictures are converted to the same format so that the pixel values, alpha included,
        // can be compared directly.
        const QImage plain = IconPixmap(id, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        const QPixmap doubled = IconPixmap(id, 2.0);
        EXPECT_EQ(doubled.devicePixelRatio(), 2.0) << id;
        EXPECT_EQ(doubled.deviceIndependentSize(), QSizeF(32, 32)) << id;
        const QImage image = doubled.toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(64, 64)) << id;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Halving the coordinates maps (0,0), (1,0), (0,1) and (1,1) to the same source
                // pixel. Smooth scaling would blend neighbours and fail. The assertion stops at
                // the first of up to 4096 mismatches.
                ASSERT_EQ(image.pixel(x, y), plain.pixel(x / 2, y / 2)) << id << " at " << x << "," << y;
            }
        }
    }
}

TEST(ResourceIcons, UnknownIdHasNoPicture)
{
    EXPECT_TRUE(IconPixmap(129).isNull());
    EXPECT_TRUE(IconPixmap(129, 2.0).isNull());
    EXPECT_TRUE(ResourceIcon(129).isNull());
    // A known id offers its picture in two sizes, whereas the unknown id above yields a null icon.
    EXPECT_EQ(ResourceIcon(128).availableSizes().size(), 2);
}

}  // namespace
}  // namespace pixmetra::test
