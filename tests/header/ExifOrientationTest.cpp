// The orientation tag on its own, as the window reads it from a JPEG's bytes.
#include "picture/header/ExifOrientation.h"

#include "tests/header/HeaderFixtures.h"

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

struct OrientationCase {
    const char* name;
    Bytes bytes;
    int orientation;
};

// The EXIF segment stands behind the frame header, so a search that gave up at the frame would
// answer 1 instead of 7.
Bytes JpegExifAfterFrame()
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8).Segment(0xC0, FramePayload(30, 20)).Segment(0xE1, ExifPayload(ByteOrder::Big, 7));
    w.Segment(0xDA, {1, 1, 0, 0, 0x3F, 0});
    return w.Data();
}

// Two valid EXIF segments disagree, 3 and then 6; the expected 3 shows that a later one must not
// replace the first.
Bytes JpegTwoExifSegments()
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8).Segment(0xE1, ExifPayload(ByteOrder::Little, 3));
    w.Segment(0xE1, ExifPayload(ByteOrder::Little, 6)).Segment(0xC0, FramePayload(30, 20));
    return w.Data();
}

// The TIFF block claims its directory lies beyond the APP1 segment.
Bytes JpegExifDirectoryOutsideSegment()
{
    ByteWriter exif;
    // The offset 60 counts from "II", yet the segment holds just the 8 bytes of the TIFF header
    // after the "Exif" prefix.
    exif.Text("Exif").Zeros(2).Text("II").U16Le(42).U32Le(60);
    ByteWriter w;
    w.U8(0xFF).U8(0xD8).Segment(0xE1, exif.Data());
    w.Raw(Tiff(ByteOrder::Little, {{0x0112, 3, 6}}));
    return w.Data();
}

// Type 4 is a LONG: big-endian, the 5 is stored as 00 00 00 05, so taking the first two bytes as a
// SHORT would give 0.
Bytes JpegOrientationAsLong()
{
    ByteWriter exif;
    exif.Text("Exif").Zeros(2).Raw(Tiff(ByteOrder::Big, {{0x0112, 4, 5}}));
    ByteWriter w;
    w.U8(0xFF).U8(0xD8).Segment(0xE1, exif.Data()).Segment(0xC0, FramePayload(30, 20));
    return w.Data();
}

Bytes ExifCutShort()
{
    Bytes exif = ExifPayload(ByteOrder::Little, 6);
    // The TIFF part is 8 + 2 + 12 + 4 = 26 bytes. Without its last 8, the next-IFD offset and the
    // entry's value field are gone, while the entry's tag, type and count remain.
    exif.resize(exif.size() - 8);
    return exif;
}

TEST(ExifOrientationTest, ReadsTheTagFromEveryKindOfInput)
{
    const OrientationCase cases[] = {
        {"JpegLittleEndian", Jpeg(40, 30, 6, ByteOrder::Little), 6},
        {"JpegBigEndian", Jpeg(40, 30, 8, ByteOrder::Big), 8},
        {"JpegWithoutExif", Jpeg(40, 30), 1},
        {"JpegExifAfterFrame", JpegExifAfterFrame(), 7},
        {"JpegFirstExifCounts", JpegTwoExifSegments(), 3},
        {"JpegDirectoryOutsideSegment", JpegExifDirectoryOutsideSegment(), 1},
        {"JpegOrientationAsLong", JpegOrientationAsLong(), 5},
        {"JpegOutOfRange", Jpeg(40, 30, 9, ByteOrder::Big), 1},
        {"ExifBlock", ExifPayload(ByteOrder::Big, 5), 5},
        {"ExifBlockCut", ExifCutShort(), 1},
        {"TiffData", Tiff(ByteOrder::Little, {{0x0100, 3, 10}, {0x0112, 3, 4}}), 4},
        {"Png", Png(10, 10), 1},
        {"Empty", {}, 1},
        {"SoiOnly", {0xFF, 0xD8}, 1},
    };
    for (const OrientationCase& c : cases)
        EXPECT_EQ(ExifOrientation(c.bytes.data(), c.bytes.size()), c.orientation) << c.name;
}

// The length claims 10 bytes, so the pointer itself has to be checked before a read.
TEST(ExifOrientationTest, NullBuffer)
{
    EXPECT_EQ(ExifOrientation(nullptr, 10), 1);
}

}  // namespace
}  // namespace pixmetra::test
