// HEIC files for the HEIF reader's tests, encoded by libheif's own
// heif-enc and then given what heif-enc does not write: a clean aperture,
// or the grid of tiles phones store their photos in.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace pixmetra::test {

// image encoded by heif-enc at quality, with a thumbnail of at most
// thumbnail pixels a side when that is not 0; empty (with a test failure)
// when the encoder fails.
QByteArray EncodeHeic(const QImage& image, int quality = 90, int thumbnail = 0);

// heic with a clap property of width x height, its centre offset by
// (horizontal, vertical) pixels, added to the primary item before any
// turn, as HEIF orders them: the boxes around it grow and the data offsets
// move with them.
QByteArray WithCleanAperture(const QByteArray& heic, std::uint32_t width, std::uint32_t height,
                             std::int32_t horizontal = 0, std::int32_t vertical = 0);

// heic turned by quarterTurns anticlockwise: heif-enc's pixi property (16
// bytes) becomes an irot of the same size, its angle followed by padding
// its parsers skip.
QByteArray WithTurn(const QByteArray& heic, int quarterTurns);

// image with thumbnail as its thumbnail, each coded by heif-enc on its
// own: a thumbnail scaled as well as a camera scales it (heif-enc's own
// takes the nearest pixels).
QByteArray WithThumbnail(const QImage& image, const QImage& thumbnail, int quality = 90);

// A grid of columns x rows tiles, each tile the HEVC picture heif-enc
// writes for tile (its own copy in the file, as a camera stores them).
QByteArray GridHeic(const QImage& tile, int columns, int rows);

}  // namespace pixmetra::test
