#include "picture/decode/ColourToSrgb.h"

#include <lcms2.h>

namespace pixmetra {

ColourToSrgb::ColourToSrgb(const QByteArray& iccProfile)
{
    if (iccProfile.isEmpty())
        return;
    cmsHPROFILE source = cmsOpenProfileFromMem(iccProfile.constData(), cmsUInt32Number(iccProfile.size()));
    if (source == nullptr)
        return;
    if (cmsGetColorSpace(source) == cmsSigRgbData) {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        // Relative colorimetric: colours sRGB cannot show are clipped to its
        // gamut edge, the white point is kept.
        m_transform = cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
        cmsCloseProfile(srgb);
    }
    cmsCloseProfile(source);
}

ColourToSrgb::~ColourToSrgb()
{
    if (m_transform != nullptr)
        cmsDeleteTransform(m_transform);
}

void ColourToSrgb::ConvertRow(std::uint8_t* rgb, int pixels) const
{
    if (m_transform != nullptr)
        cmsDoTransform(m_transform, rgb, rgb, cmsUInt32Number(pixels));
}

}  // namespace pixmetra
