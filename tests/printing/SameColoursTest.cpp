// The preview shows what prints: a picture's colours (a profile, a PNG's
// gAMA and cHRM) come out as the same sRGB in the window's preview and in
// the printed raster, as lcms2 itself converts them.
#include "picture/control/DecodedPicture.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/PrintDecode.h"
#include "tests/picture/support/PngFixtures.h"

#include <QBuffer>
#include <QColor>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <lcms2.h>
#include <string>

namespace pixmetra::test {
namespace {

using Rgb = std::array<int, 3>;

// lcms2's own conversion of one colour into sRGB, relative colorimetric.
Rgb ThroughLcms(cmsHPROFILE from, const Rgb& colour)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // Flags of 0 leave black point compensation off, so the expected colour is the plain relative
    // colorimetric one.
    cmsHTRANSFORM transform = cmsCreateTransform(from, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    std::uint8_t in[3] = {std::uint8_t(colour[0]), std::uint8_t(colour[1]), std::uint8_t(colour[2])};
    std::uint8_t out[3] = {};
    cmsDoTransform(transform, in, out, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    // The profile passed in is closed here as well, so a caller must neither use nor close it
    // afterwards. That lets the cases below nest ProfileOf(...) straight into the call.
    cmsCloseProfile(from);
    return {out[0], out[1], out[2]};
}

// lcms2 copies a memory block it opens for reading, so icc may be a temporary that dies after this
// call.
cmsHPROFILE ProfileOf(const QByteArray& icc)
{
    return cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
}

// What gAMA and cHRM say, built as the PNG standard defines them.
cmsHPROFILE ProfileOfChunks(double gamma, const std::array<double, 8>& c)
{
    // gAMA holds the encoding exponent while the profile wants the decoding one, hence the
    // inverse: for gAMA 1/1.8 the curve is x^1.8, and a stored 200 (0.784) becomes about 0.646 of
    // full light.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.0 / gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const cmsCIExyY white{c[0], c[1], 1.0};
    const cmsCIExyYTRIPLE primaries{{c[2], c[3], 1.0}, {c[4], c[5], 1.0}, {c[6], c[7], 1.0}};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // The three channels share one curve, so it is freed once, and not before the profile has been
    // made from it.
    cmsFreeToneCurve(curve);
    return profile;
}

// Pairs of x and y in the order white, red, green, blue, which is how ProfileOfChunks reads them.
constexpr std::array<double, 8> kSrgbPrimaries{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
// Differs from kSrgbPrimaries in green alone, 0.21, 0.71 instead of 0.30, 0.60.
constexpr std::array<double, 8> kWidePrimaries{0.3127, 0.3290, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06};

QByteArray PngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works in void functions
    // only.
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// setColorSpace tags the image without converting its pixels, so the file holds exactly the given
// numbers along with the profile that says what they mean.
QByteArray ProfiledPng(const Rgb& colour, QColorSpace space)
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(QColor(colour[0], colour[1], colour[2]));
    image.setColorSpace(space);
    return PngOf(image);
}

// A null chromaticities is passed on as null, for the cases that give a gamma and no primaries.
QByteArray ChunkedPng(const Rgb& colour, double gamma, const std::array<double, 8>* chromaticities)
{
    const unsigned char rgb[3] = {(unsigned char)colour[0], (unsigned char)colour[1], (unsigned char)colour[2]};
    return EncodeFlatPngWithChunks(64, 32, rgb, gamma, chromaticities ? chromaticities->data() : nullptr);
}

// file and expected are functions, so Qt and lcms2 do their work when the test runs and not while
// the program's statics are set up.
struct ColourCase {
    const char* name;
    Rgb stored;  // the colour as the file holds it
    std::function<QByteArray()> file;
    std::function<Rgb()> expected;
};

const Rgb kMuted{64, 128, 64};
const Rgb kWarm{200, 100, 50};
const Rgb kGrey{128, 128, 128};

// The expected colour comes from the same numbers as the file but by way of lcms2 alone. In
// LinearGammaOnly a linear 128 is 0.502 of full light, which sRGB stores as about 188, so a
// decoder that ignored gAMA would be off by about 60.
const ColourCase kCases[] = {
    {"AdobeRgbProfile", kMuted, [] { return ProfiledPng(kMuted, QColorSpace(QColorSpace::AdobeRgb)); },
     [] { return ThroughLcms(ProfileOf(QColorSpace(QColorSpace::AdobeRgb).iccProfile()), kMuted); }},
    {"DisplayP3Profile", kWarm, [] { return ProfiledPng(kWarm, QColorSpace(QColorSpace::DisplayP3)); },
     [] { return ThroughLcms(ProfileOf(QColorSpace(QColorSpace::DisplayP3).iccProfile()), kWarm); }},
    {"GammaAndChromaticities", kWarm, [] { return ChunkedPng(kWarm, 1.0 / 1.8, &kWidePrimaries); },
     [] { return ThroughLcms(ProfileOfChunks(1.0 / 1.8, kWidePrimaries), kWarm); }},
    {"LinearGammaOnly", kGrey, [] { return ChunkedPng(kGrey, 1.0, nullptr); },
     [] { return ThroughLcms(ProfileOfChunks(1.0, kSrgbPrimaries), kGrey); }},
    // sRGB's own gamma with no primaries: the colours pass as they are.
    {"SrgbGammaOnly", kWarm, [] { return ChunkedPng(kWarm, 1.0 / 2.2, nullptr); }, [] { return kWarm; }},
};

class SameColours : public ::testing::TestWithParam<ColourCase> {
protected:
    QTemporaryDir dir;
};

// Picture, printed area and sheet are the same rectangle, so no border can lie under the sampled
// pixel.
SheetLayout Covering(double width, double height)
{
    SheetLayout sheet;
    sheet.width = width;
    sheet.height = height;
    sheet.picture = sheet.printed = MmRect{0, 0, width, height};
    return sheet;
}

void ExpectNear(const QColor& got, const Rgb& want, const char* where)
{
    EXPECT_NEAR(got.red(), want[0], 2) << where;
    EXPECT_NEAR(got.green(), want[1], 2) << where;
    EXPECT_NEAR(got.blue(), want[2], 2) << where;
}

// Writes the case's PNG, takes the expected colour from lcms2, then samples the middle pixel of
// the preview and of the print. The picture is one flat colour, so scaling cannot change the
// sample.
TEST_P(SameColours, InThePreviewAndInThePrint)
{
    const ColourCase& c = GetParam();
    const QString path = dir.filePath(QStringLiteral("colours.png"));
    {
        // The inner block destroys the QFile, which flushes and closes it before the decoders open
        // the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file());
    }
    const Rgb want = c.expected();
    // A case that should change the colour shows nothing unless it does.
    if (std::string(c.name) != "SrgbGammaOnly") {
        // ExpectNear allows 2 in each of three channels, 6 in all. With a sum above 6, an
        // unconverted colour must miss in at least one channel.
        ASSERT_GT(std::abs(want[0] - c.stored[0]) + std::abs(want[1] - c.stored[1]) + std::abs(want[2] - c.stored[2]),
                  6);
    }

    LoadResult why;
    const std::unique_ptr<PictureFile> file = PictureFile::Open(QFile::encodeName(path), &why);
    ASSERT_TRUE(file) << why.reason;
    const std::shared_ptr<DecodedPicture> preview = DecodedPicture::FromFile(*file, QSize(32, 16));
    ASSERT_TRUE(preview);
    const QImage shown = preview->ImageAt(QSize(32, 16));
    ASSERT_FALSE(shown.isNull());
    ExpectNear(shown.pixelColor(16, 8), want, "preview");

    const PrintPicture printed = DecodeForPrint(path.toStdString(), Covering(20, 10), 254, 254);
    ASSERT_TRUE(printed) << printed.failure;
    // The middle is worked out from the returned image, so the test does not depend on the
    // raster's exact size.
    ExpectNear(printed.pixels.pixelColor(printed.pixels.width() / 2, printed.pixels.height() / 2), want, "print");
}

INSTANTIATE_TEST_SUITE_P(Pictures, SameColours, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pixmetra::test
