/*
 * Builds small ICC profiles in memory with lcms2 and computes the colours a reader should arrive
 * at. The CMYK profile is a sampled table: lcms2 calls ToLab for each node, which takes the light
 * InkLight leaves and turns it into Lab. Finished profiles leave through Saved as bytes, which
 * LcmsCmykToSrgb can open again.
 */
#include "tests/picture/support/IccProfiles.h"

#include <lcms2.h>
#include <stdexcept>
#include <vector>

namespace pixmetra::test {
namespace {

// Takes over the profile: once saved it is closed, and the caller must not use the handle again.
// The first save, without a buffer, only asks for the size; the second fills the bytes.
QByteArray Saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    if (profile == nullptr || !cmsSaveProfileToMem(profile, nullptr, &size)) {
        throw std::runtime_error("profile not made");
    }
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// The inks' light in sRGB, 0 to 1, before it is turned into Lab.
void InkLight(const double ink[4], double rgb[3])
{
    const double black = 1.0 - ink[3];
    rgb[0] = (1.0 - 0.55 * ink[0]) * black;
    rgb[1] = (1.0 - 0.75 * ink[1]) * black;
    rgb[2] = (1.0 - 0.65 * ink[2]) * black;
}

// Called by lcms2 with 16-bit inks, 65535 being full; cargo is the transform from sRGB to Lab.
// Returning TRUE lets the sampling go on.
int ToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    double ink[4];
    for (int i = 0; i < 4; ++i) {
        ink[i] = in[i] / 65535.0;
    }
    double rgb[3];
    InkLight(ink, rgb);
    cmsCIELab lab;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    return TRUE;
}

}  // namespace

QByteArray TestCmykProfile()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE labProfile = cmsCreateLab4Profile(cmsD50_xyY());
    cmsHTRANSFORM toLab =
        cmsCreateTransform(srgb, TYPE_RGB_DBL, labProfile, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsCloseProfile(srgb);
    cmsCloseProfile(labProfile);

    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
    // Nine steps for each of four inks make 9^4 = 6561 nodes of three values.
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    cmsStageSampleCLut16bit(clut, ToLab, toLab, 0);
    // lutAtoBType wants curves on both sides of the table: plain ones.
    cmsPipelineInsertStage(lut, cmsAT_BEGIN, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(lut, cmsAT_END, clut);
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, lut);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", "Pixmetra test CMYK");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);
    cmsPipelineFree(lut);
    // toLab is the cargo of the sampling above, so it has to outlive that call.
    cmsDeleteTransform(toLab);
    return Saved(profile);
}

QByteArray TestGreyProfile()
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    return Saved(profile);
}

QByteArray TestSrgbProfile()
{
    return Saved(cmsCreate_sRGBProfile());
}

// Converts a single pixel. Throws when lcms2 can make no transform from the profile.
QColor LcmsCmykToSrgb(const QByteArray& cmykProfile, const unsigned char inks[4])
{
    cmsHPROFILE source = cmsOpenProfileFromMem(cmykProfile.constData(), cmsUInt32Number(cmykProfile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_CMYK_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                                 cmsFLAGS_BLACKPOINTCOMPENSATION);
    cmsCloseProfile(source);
    cmsCloseProfile(srgb);
    if (transform == nullptr) {
        throw std::runtime_error("no CMYK transform");
    }
    unsigned char rgb[3] = {};
    cmsDoTransform(transform, inks, rgb, 1);
    cmsDeleteTransform(transform);
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// Whole-number arithmetic that rounds down: inks 100, 0, 0, 55 give k = 200 and red 155 * 200 /
// 255 = 121, with green and blue 200.
QColor PlainCmykToRgb(const unsigned char inks[4])
{
    const int k = 255 - inks[3];
    return QColor((255 - inks[0]) * k / 255, (255 - inks[1]) * k / 255, (255 - inks[2]) * k / 255);
}

}  // namespace pixmetra::test
