/*
 * Turns four-byte pixels in the file's colours into sRGB R, G, B, A. ColourStep's constructor
 * chooses one Kind from the facts and the row layout, building an lcms2 transform where a usable
 * profile exists; Convert then applies that choice to a run of pixels. InSrgb puts the step in
 * front of another RowConsumer: its Begin creates the step, so it has to run before Row or Pixels,
 * and both send on a copy when there is something to convert. InSrgbImage uses the same step for a
 * whole QImage.
 */
#include "picture/decode/ColourStep.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <lcms2.h>

namespace pixmetra {
namespace {

// Owns one lcms2 handle, which may be null. The profiles may close at the end of the ColourStep
// constructor because a finished transform no longer needs them.
struct Profile {
    cmsHPROFILE handle = nullptr;
    explicit Profile(cmsHPROFILE h) : handle(h) {}
    ~Profile()
    {
        if (handle != nullptr) {
            cmsCloseProfile(handle);
        }
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
};

bool NearlySrgbGamma(double gamma)
{
    // gAMA is stored in steps of 1/100000, so sRGB's value arrives as 0.45455 and not as exactly 1
    // / 2.2; the margin absorbs that.
    return std::fabs(gamma - 1.0 / 2.2) < 0.0005;
}

// What a PNG's gAMA and cHRM describe, as a profile; none when they say
// sRGB or nothing, or make no sense.
cmsHPROFILE ProfileOfPngChunks(const PngColourChunks& png)
{
    if (png.srgb || (!png.gamma && !png.chromaticities)) {
        return nullptr;
    }
    const double gamma = png.gamma.value_or(1.0 / 2.2);
    // Negated so that a NaN fails too; the bounds also keep 1.0 / gamma finite.
    if (!(gamma > 0.01 && gamma < 10.0)) {
        return nullptr;
    }
    // With chromaticities present a profile is still needed, as the primaries may differ.
    if (!png.chromaticities && NearlySrgbGamma(gamma)) {
        return nullptr;
    }
    // Without cHRM the primaries and white are sRGB's.
    const std::array<double, 8> c =
        png.chromaticities.value_or(std::array<double, 8>{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06});
    for (double v : c) {
        if (!(v > 0.0 && v < 1.0)) {
            return nullptr;
        }
    }
    // The eight values run white, red, green, blue, each as x and y.
    const cmsCIExyY white{c[0], c[1], 1.0};
    const cmsCIExyYTRIPLE primaries{{c[2], c[3], 1.0}, {c[4], c[5], 1.0}, {c[6], c[7], 1.0}};
    // gAMA holds the encoding exponent; the decoding curve is its inverse.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.0 / gamma);
    if (curve == nullptr) {
        return nullptr;
    }
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // The three entries are one curve, so it is freed once; the profile has its own copy.
    cmsFreeToneCurve(curve);
    return profile;
}

cmsUInt32Number InputType(RowLayout layout)
{
    switch (layout) {
    case RowLayout::Rgba: return TYPE_RGBA_8;
    case RowLayout::Bgra: return TYPE_BGRA_8;
    case RowLayout::Cmyk: return TYPE_CMYK_8;
    case RowLayout::CmykInverted: return TYPE_CMYK_8_REV;
    }
    return TYPE_RGBA_8;
}

bool IsCmyk(RowLayout layout)
{
    return layout == RowLayout::Cmyk || layout == RowLayout::CmykInverted;
}

}  // namespace

ColourStep::ColourStep(const PictureFacts& facts, RowLayout layout) : m_layout(layout)
{
    Profile embedded(facts.icc.isEmpty()
                         ? nullptr
                         : cmsOpenProfileFromMem(facts.icc.constData(), cmsUInt32Number(facts.icc.size())));
    // An embedded ICC profile outranks the PNG chunks, which are looked at only when there is none
    // or lcms2 cannot open it.
    Profile png(embedded.handle == nullptr && facts.format == ImageFormat::Png ? ProfileOfPngChunks(facts.png)
                                                                               : nullptr);
    cmsHPROFILE source = embedded.handle != nullptr ? embedded.handle : png.handle;
    const cmsColorSpaceSignature space = source != nullptr ? cmsGetColorSpace(source) : cmsSigRgbData;
    // A profile that does not fit the rows is ignored, as if there were none.
    const bool fits = source != nullptr &&
                      ((space == cmsSigCmykData && IsCmyk(layout)) || (space == cmsSigRgbData && !IsCmyk(layout)) ||
                       (space == cmsSigGrayData && !IsCmyk(layout)));
    if (fits) {
        Profile srgb(cmsCreate_sRGBProfile());
        // Relative colorimetric: colours sRGB cannot show are clipped to its
        // gamut edge, the white point is kept. A print profile's black is
        // lighter than sRGB's: black point compensation maps one onto the other.
        const cmsUInt32Number flags = space == cmsSigCmykData
                                          ? cmsFLAGS_BLACKPOINTCOMPENSATION
                                          : (space == cmsSigRgbData ? cmsFLAGS_COPY_ALPHA : cmsUInt32Number{0});
        // One channel goes in and three come out; the alpha stays in the row, untouched by
        // Convert.
        if (space == cmsSigGrayData) {
            m_transform =
                cmsCreateTransform(source, TYPE_GRAY_8, srgb.handle, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, flags);
            m_kind = m_transform != nullptr ? Kind::GreyTransform : Kind::None;
        } else if (space == cmsSigCmykData) {
            m_transform = cmsCreateTransform(source, InputType(layout), srgb.handle, TYPE_RGB_8,
                                             INTENT_RELATIVE_COLORIMETRIC, flags);
            m_kind = m_transform != nullptr ? Kind::Transform : Kind::None;
        } else {
            // The output is R, G, B, A whatever the input order, so Bgra rows need no SwapBgr
            // after it.
            m_transform = cmsCreateTransform(source, InputType(layout), srgb.handle, TYPE_RGBA_8,
                                             INTENT_RELATIVE_COLORIMETRIC, flags);
            m_kind = m_transform != nullptr ? Kind::Transform : Kind::None;
        }
    }
    // Also reached when a transform could not be built. Rgba rows then keep Kind::None and pass as
    // they are.
    if (m_kind == Kind::None) {
        if (IsCmyk(layout)) {
            m_kind = Kind::PlainCmyk;
        } else if (layout == RowLayout::Bgra) {
            m_kind = Kind::SwapBgr;
        }
    }
}

ColourStep::~ColourStep()
{
    if (m_transform != nullptr) {
        cmsDeleteTransform(m_transform);
    }
}

void ColourStep::Convert(std::uint8_t* pixels, int count)
{
    if (count <= 0) {
        return;
    }
    const std::size_t n = std::size_t(count);
    switch (m_kind) {
    case Kind::None: return;
    case Kind::SwapBgr:
        for (std::size_t i = 0; i < n; ++i) {
            std::swap(pixels[i * 4], pixels[i * 4 + 2]);
        }
        return;
    case Kind::PlainCmyk: {
        // No profile: ink to light by the usual naive formula.
        const bool inverted = m_layout == RowLayout::CmykInverted;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint8_t* p = pixels + i * 4;
            // The light that black lets through, read before p[3] becomes alpha. Cyan 51 with
            // black 51 gives 204 * 204 / 255 = 163 for red; inverted rows already hold light, so
            // 204 and 204 give the same.
            const int k = inverted ? p[3] : 255 - p[3];
            for (int c = 0; c < 3; ++c) {
                const int light = inverted ? p[c] : 255 - p[c];
                p[c] = std::uint8_t(light * k / 255);
            }
            p[3] = 255;
        }
        return;
    }
    case Kind::Transform:
        if (IsCmyk(m_layout)) {
            // Four bytes go in and three come out, so the result is gathered apart and spread back
            // with an opaque alpha.
            m_scratch.resize(n * 3);
            cmsDoTransform(m_transform, pixels, m_scratch.data(), cmsUInt32Number(count));
            for (std::size_t i = 0; i < n; ++i) {
                std::memcpy(pixels + i * 4, m_scratch.data() + i * 3, 3);
                pixels[i * 4 + 3] = 255;
            }
        } else {
            // Same size in and out, alpha copied: lcms2 works in place.
            cmsDoTransform(m_transform, pixels, pixels, cmsUInt32Number(count));
        }
        return;
    case Kind::GreyTransform: {
        // The rows hold grey spread over R, G and B; the profile describes one channel.
        m_scratch.resize(n * 4);
        // The buffer holds n grey bytes, then n RGB triples; the pointers are taken after resize,
        // which may move it.
        std::uint8_t* grey = m_scratch.data();
        std::uint8_t* rgb = m_scratch.data() + n;
        for (std::size_t i = 0; i < n; ++i) {
            // Green is at index 1 in both Rgba and Bgra.
            grey[i] = pixels[i * 4 + 1];
        }
        cmsDoTransform(m_transform, grey, rgb, cmsUInt32Number(count));
        for (std::size_t i = 0; i < n; ++i) {
            std::memcpy(pixels + i * 4, rgb + i * 3, 3);
        }
        return;
    }
    }
}

QImage InSrgbImage(QImage image)
{
    const QColorSpace space = image.colorSpace();
    if (image.isNull() || !space.isValid() || space == QColorSpace(QColorSpace::SRgb)) {
        return image;
    }
    PictureFacts facts;
    facts.icc = space.iccProfile();
    if (facts.icc.isEmpty()) {
        return image;
    }
    const bool alpha = image.hasAlphaChannel();
    image.convertTo(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (image.isNull()) {
        return image;
    }
    // The pixels are to be sRGB, so the old tag has to go, or a second call would convert them
    // again.
    image.setColorSpace(QColorSpace());
    facts.alpha = alpha;
    ColourStep step(facts, RowLayout::Rgba);
    for (int y = 0; y < image.height() && !step.PassesThrough(); ++y) {
        step.Convert(image.scanLine(y), image.width());
    }
    return image;
}

bool InSrgb::Begin(const PictureFacts& facts, const RowShape& shape, LoadResult& why)
{
    m_step.emplace(facts, shape.layout);
    m_nWidth = shape.size.width();
    RowShape srgb = shape;
    // The next consumer is told Rgba, since that is what it gets from Converted and from a step
    // that passes through.
    srgb.layout = RowLayout::Rgba;
    return m_next.Begin(facts, srgb, why);
}

void InSrgb::Row(int y, const std::uint8_t* pixels)
{
    m_next.Row(y, m_step->PassesThrough() ? pixels : Converted(pixels, m_nWidth));
}

void InSrgb::Pixels(int x, int y, const std::uint8_t* pixels, int count, int step)
{
    m_next.Pixels(x, y, m_step->PassesThrough() ? pixels : Converted(pixels, count), count, step);
}

// The caller's pixels are const, so the work is done on a copy in m_row. The pointer returned
// holds only until the next call, which overwrites or moves that buffer.
const std::uint8_t* InSrgb::Converted(const std::uint8_t* pixels, int count)
{
    if (count <= 0) {
        return pixels;
    }
    m_row.resize(std::size_t(count) * 4);
    std::memcpy(m_row.data(), pixels, m_row.size());
    m_step->Convert(m_row.data(), count);
    return m_row.data();
}

}  // namespace pixmetra
