// The camera raw reader: its facts are the header's, a preview that need
// not be exact gets the embedded JPEG only when it covers what is asked,
// and the conversion's rows are LibRaw's own.
#include "picture/decode/RawSource.h"
#include "picture/header/ImageHeader.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/picture/support/PictureFiles.h"
#include "tests/printing/RawFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <libraw/libraw.h>
#include <memory>

namespace pixmetra::test {
namespace {

// Every row, whatever its layout, as RGB32.
class KeptRows : public RowConsumer {
public:
    // Allocates the image the later Row calls write into, so it has to run before them. The black
    // fill means a row that is not delivered stays black, not random. Returning true lets the read
    // go on.
    bool Begin(const PictureFacts& f, const RowShape& shape, LoadResult&) override
    {
        facts = f;
        layout = shape.layout;
        image = QImage(shape.size, QImage::Format_RGB32);
        image.fill(Qt::black);
        return true;
    }
    // Both layouts are read as four bytes a pixel and the fourth is dropped. For Bgra, bytes 10,
    // 20, 30 become red 30, green 20, blue 10; any other layout is taken in the order red, green,
    // blue.
    void Row(int y, const std::uint8_t* in) override
    {
        ++rows;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, in += 4)
            out[x] = layout == RowLayout::Bgra ? qRgb(in[2], in[1], in[0]) : qRgb(in[0], in[1], in[2]);
    }
    // A source that delivers part of a row fails the test here, since the image is filled by Row
    // alone.
    void Pixels(int, int, const std::uint8_t*, int, int) override { ADD_FAILURE() << "rows come whole"; }
    bool End(LoadResult&) override
    {
        ended = true;
        return true;
    }

    PictureFacts facts;
    // Starts as a layout the tests do not expect, so a read that skipped Begin cannot pass the
    // check for Bgra.
    RowLayout layout = RowLayout::Cmyk;
    int rows = 0;
    // Set by End alone, which tells a read that was finished from one that stopped on the way.
    bool ended = false;
    QImage image;
};

// The sensor red and blue, the camera's preview of half the size green
// and yellow: which one the rows come from shows.
const QImage kSensor = TwoColourImage(120, 80, Qt::red, Qt::blue);

// Only orientation varies between files; the sensor is 120 x 80 and the embedded JPEG 60 x 40
// throughout.
QByteArray CameraFile(int orientation)
{
    const QImage preview = TwoColourImage(60, 40, Qt::green, Qt::yellow);
    return DngOf(kSensor, orientation, EncodeJpeg(preview, JpegKind::Baseline), 60, 40);
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. The result can
// therefore be null, and callers assert on it before using it.
std::unique_ptr<RawSource> SourceOf(const std::string& path)
{
    LoadResult why;
    std::shared_ptr<const PictureFile> file = PictureFile::Open(QByteArray::fromStdString(path), &why);
    EXPECT_TRUE(file) << why.reason;
    std::unique_ptr<RawSource> source = RawSource::Open(std::move(file), why);
    EXPECT_TRUE(source) << why.reason;
    return source;
}

TEST(RawSourceFacts, AreTheHeadersSizeAndTheCamerasFlip)
{
    PictureFiles files;
    // Upright, a quarter turn and a half turn. For 6 the shown picture would be 80 x 120, yet the
    // stored size must stay 120 x 80 with the turn reported apart from it.
    for (const int orientation : {1, 6, 3}) {
        const std::string path = files.Write(CameraFile(orientation), QString("f%1.dng").arg(orientation));
        const HeaderResult header = ReadImageHeaderFile(path);
        ASSERT_TRUE(header) << header.reason;
        const std::unique_ptr<RawSource> source = SourceOf(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Facts().format, ImageFormat::Raw);
        EXPECT_EQ(source->Facts().stored, QSize(int(header.header.width), int(header.header.height)));
        EXPECT_EQ(source->Facts().stored, QSize(120, 80));
        EXPECT_EQ(source->Facts().orientation, orientation);
    }
}

TEST(RawSourceFacts, NoCameraFileIsNoRawSource)
{
    PictureFiles files;
    const std::string path = files.Save(kSensor, "PNG", "p.png");
    LoadResult why;
    std::shared_ptr<const PictureFile> file = PictureFile::Open(QByteArray::fromStdString(path), &why);
    // The PNG does open as a file; the refusal has to come from RawSource, with NotAPicture as its
    // reason.
    ASSERT_TRUE(file);
    EXPECT_FALSE(RawSource::Open(std::move(file), why));
    EXPECT_EQ(why.failure, LoadFailure::NotAPicture);
}

struct ChoiceCase {
    const char* name;
    QSize cover;
    bool exact;
    bool fromPreview;
};

class RawRowsChoice : public testing::TestWithParam<ChoiceCase> {};

// The preview when it covers a request that need not be exact; LibRaw's
// conversion for a print, or a preview larger than the camera's.
TEST_P(RawRowsChoice, TakeThePreviewOnlyWhenItServes)
{
    const ChoiceCase& c = GetParam();
    PictureFiles files;
    // A quarter turn, so that rows turned by the source would come out higher than wide and fail
    // the width check below.
    const std::string path = files.Write(CameraFile(6), "c.dng");
    const std::unique_ptr<RawSource> source = SourceOf(path);
    ASSERT_TRUE(source);
    KeptRows rows;
    RowRequest request;
    request.cover = c.cover;
    request.exact = c.exact;
    Operation operation;
    ASSERT_TRUE(source->Read(request, rows, &operation));
    EXPECT_TRUE(rows.ended);
    EXPECT_EQ(rows.facts.orientation, 6) << "stored rows: the flip is the consumer's to turn";
    EXPECT_DOUBLE_EQ(operation.Fraction(), 1.0);
    const QImage& got = rows.image;
    ASSERT_FALSE(got.isNull());
    EXPECT_GE(got.width(), c.cover.width());
    EXPECT_GE(got.height(), c.cover.height());
    EXPECT_GT(got.width(), got.height()) << "in the stored picture's axes";
    // Two pixels in from either side at half height, for 60 x 40 the points (2, 20) and (57, 20):
    // clear of the outer edge and of the border between the two colours.
    const QRgb left = got.pixel(2, got.height() / 2);
    const QRgb right = got.pixel(got.width() - 3, got.height() / 2);
    if (c.fromPreview) {
        // The JPEG at the smallest DCT scale that covers the request.
        EXPECT_LE(got.width(), 60);
        EXPECT_EQ(rows.layout, RowLayout::Bgra);
        EXPECT_TRUE(Near(left, Qt::green, 40)) << qRed(left) << " " << qGreen(left) << " " << qBlue(left);
        EXPECT_TRUE(Near(right, Qt::yellow, 40));
    } else {
        // LibRaw's colours are its own: red on the left, blue on the right.
        EXPECT_GT(qRed(left), qBlue(left) + 60);
        EXPECT_GT(qBlue(right), qRed(right) + 60);
        // The conversion may be the full 120 x 80 or a smaller one that still covers the request,
        // so only the upper bound is fixed.
        EXPECT_LE(got.width(), 120);
    }
}

// The preview is 60 x 40. Covers of 50 x 30 and 60 x 40 fit in it and 100 x 70 does not. The last
// case asks for a size that would fit, so exact alone must turn the preview down.
INSTANTIATE_TEST_SUITE_P(Requests, RawRowsChoice,
                         testing::Values(ChoiceCase{"PreviewCovers", QSize(50, 30), false, true},
                                         ChoiceCase{"PreviewCoversExactly", QSize(60, 40), false, true},
                                         ChoiceCase{"PreviewTooSmall", QSize(100, 70), false, false},
                                         ChoiceCase{"PrintNeverTakesThePreview", QSize(50, 30), true, false}),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// The conversion's rows are LibRaw's own 8-bit image, at full size and at
// half when half still covers the request.
TEST(RawConversion, GivesLibrawsOwnImage)
{
    PictureFiles files;
    // LibRaw reads from these bytes during unpack without owning them, so they are declared
    // outside the loop and outlive each LibRaw object.
    QByteArray dng = CameraFile(1);
    const std::string path = files.Write(dng, "x.dng");
    for (const bool half : {false, true}) {
        const std::unique_ptr<RawSource> source = SourceOf(path);
        ASSERT_TRUE(source);
        KeptRows rows;
        RowRequest request;
        // Half of 120 x 80 is 60 x 40, which covers 50 x 30; a cover of 120 x 80 leaves only the
        // full size.
        request.cover = half ? QSize(50, 30) : QSize(120, 80);
        // Without this the 50 x 30 request would be served from the embedded JPEG and there would
        // be no conversion to compare.
        request.exact = true;
        ASSERT_TRUE(source->Read(request, rows, nullptr));

        const auto libraw = std::make_unique<LibRaw>();
        ASSERT_EQ(libraw->open_buffer(dng.data(), std::size_t(dng.size())), LIBRAW_SUCCESS);
        // The settings have to be in place before dcraw_process, which works from them. A
        // user_flip of 0 keeps LibRaw from turning the picture, as the rows come in stored axes
        // too.
        libraw->imgdata.params.half_size = half ? 1 : 0;
        libraw->imgdata.params.use_camera_wb = 1;
        libraw->imgdata.params.user_flip = 0;
        ASSERT_EQ(libraw->unpack(), LIBRAW_SUCCESS);
        ASSERT_EQ(libraw->dcraw_process(), LIBRAW_SUCCESS);
        int error = 0;
        libraw_processed_image_t* image = libraw->dcraw_make_mem_image(&error);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->bits, 8);
        ASSERT_EQ(rows.image.size(), QSize(image->width, image->height)) << (half ? "half" : "full");
        int differing = 0;
        for (int y = 0; y < image->height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rows.image.constScanLine(y));
            for (int x = 0; x < image->width; ++x) {
                // LibRaw's image is packed, three bytes a pixel with no padding between rows. With
                // a width of 120, pixel (2, 1) starts at (120 + 2) * 3 = 366.
                const std::uint8_t* want = image->data + (std::size_t(y) * image->width + std::size_t(x)) * 3;
                // Adds one for a pixel with any channel off, so a mismatch is reported once as a
                // count, not once per pixel.
                differing += qRed(line[x]) != want[0] || qGreen(line[x]) != want[1] || qBlue(line[x]) != want[2];
            }
        }
        EXPECT_EQ(differing, 0) << (half ? "half" : "full");
        // The image was allocated by LibRaw and has to be given back through its own function.
        LibRaw::dcraw_clear_mem(image);
    }
}

TEST(RawConversion, CancelledReadGivesNoRows)
{
    PictureFiles files;
    const std::string path = files.Write(CameraFile(1), "k.dng");
    const std::unique_ptr<RawSource> source = SourceOf(path);
    ASSERT_TRUE(source);
    KeptRows rows;
    RowRequest request;
    request.cover = QSize(120, 80);
    request.exact = true;
    Operation operation;
    // Cancelled before Read starts, so the outcome does not depend on timing: no row may arrive
    // and End must not be called.
    operation.Cancel();
    EXPECT_EQ(source->Read(request, rows, &operation).failure, LoadFailure::Cancelled);
    EXPECT_FALSE(rows.ended);
    EXPECT_EQ(rows.rows, 0);
}

}  // namespace
}  // namespace pixmetra::test
