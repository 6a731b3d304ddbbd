// What a picture reader knows of a file before it gives any pixel.
#pragma once

#include "picture/header/ImageHeader.h"

#include <QByteArray>
#include <QSize>

#include <array>
#include <optional>

namespace pixmetra {

// How a reader's rows hold a pixel: always four bytes.
enum class RowLayout {
    Rgba,          // R, G, B, A (grey already spread to R = G = B)
    Bgra,          // B, G, R, A: Qt's 32-bit pixels on a little-endian machine
    Cmyk,          // C, M, Y, K, 255 is full ink
    CmykInverted,  // Adobe's JPEGs: 0 is full ink
};

// A PNG's gAMA and cHRM: its colours when it has no profile of its own.
struct PngColourChunks {
    std::optional<double> gamma;  // the file's gamma, 1/2.2 for sRGB-like
    // White point and primaries as x, y chromaticities: white, red, green, blue.
    std::optional<std::array<double, 8>> chromaticities;
    bool srgb = false;  // an sRGB chunk: the picture is sRGB whatever else it says
};

// What the header tells before a read; a read adds what only its decoder
// finds (the profile, PNG's colour chunks, alpha) before its first row.
struct PictureFacts {
    ImageFormat format = ImageFormat::Jpeg;
    QSize stored;                        // the picture's pixels as stored
    int orientation = 1;                 // EXIF 1..8: how the rows a reader gives stand upright
    QByteArray icc;                      // the embedded colour profile; none: sRGB
    PngColourChunks png;                 // what a PNG says of its colours besides a profile
    bool grey = false;                   // the profile, if any, is a grey one: rows hold R = G = B
    bool alpha = false;                  // the rows' fourth byte is coverage, not filler
    std::optional<StoredDpi> storedDpi;  // as stored, from the header
};

}  // namespace pixmetra
