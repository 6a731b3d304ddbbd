// Small real pictures of every format the picture control accepts, and
// hostile files: BMP and PNG headers without pixels, GIFs whose few bytes
// ask for much work. The hostile JPEGs are in JpegFixtures.
#pragma once

#include <QByteArray>

#include <string>
#include <vector>

namespace pixmetra::test {

// JPEG, progressive JPEG, BMP of 24 and 1 bit, PNG, one-frame and animated
// GIF, named as files with their extension. Encoding needs Qt's image
// plugins, so the bytes are made on demand.
const std::vector<std::string>& SmallRealPictureNames();
QByteArray SmallRealPicture(const std::string& name);

// File and info header of a 24-bit BMP, no pixels.
QByteArray BmpHeaderOnly(int width, int height);
// Signature, image header and end chunk of a PNG, no image data.
QByteArray PngHeaderOnly(int width, int height);

// Four frames of 48 x 48 on a 96 x 64 screen with disposals 0, 2, 3 and 1;
// all show for 50 ms but the third, which shows for 10 s.
QByteArray PlayingGif();

// GIFs: count frames of 1 x 1 on a screen of width x height.
QByteArray GifOfTinyFrames(int width, int height, int count);
// Frames placed at (left, top) with the given size, mostly off the screen.
QByteArray GifWithFramesAt(int screen, int left, int top, int size, int count);
// Two frames whose image data are seeded random bytes.
QByteArray GifWithGarbageLzw(unsigned seed, int frameSize, int bytes);
// count honest frames of size x size of one colour, LZW-compressed as well
// as LZW can (some KB a frame), each with the given disposal: a small file
// whose frames together ask for count x size x size pixels.
QByteArray GifOfHonestSolidFrames(int size, int count, int disposal);
// An image whose data sub-blocks run to the end of the file, no trailer.
QByteArray GifWithEndlessChain(int bytes);

}  // namespace pixmetra::test
