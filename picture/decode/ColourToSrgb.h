// Converts rows of 8-bit RGB from an embedded ICC profile to sRGB; a
// picture without one (or with one that is not RGB) is taken as sRGB.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace pixmetra {

class ColourToSrgb {
public:
    explicit ColourToSrgb(const QByteArray& iccProfile);
    ~ColourToSrgb();
    ColourToSrgb(const ColourToSrgb&) = delete;
    ColourToSrgb& operator=(const ColourToSrgb&) = delete;

    bool Converts() const { return m_transform != nullptr; }
    void ConvertRow(std::uint8_t* rgb, int pixels) const;

private:
    void* m_transform = nullptr;
};

}  // namespace pixmetra
