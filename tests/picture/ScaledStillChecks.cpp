/*
 * Runs the row decoders and the window's picture class on files and supplies the references to
 * judge them by. DecodeWith opens a file through OpenPicture and hands the decoder a fixed cover.
 * Its result can be set against a whole decode from QtDecodeAs passed through BoxShrunk, with
 * LargestDifference as the measure and CoverForFactor linking the two sizes.
 * ExpectLoadedIntoThePreviewSize goes through CAnimatedPicture instead, loading before it draws.
 */
#include "tests/picture/ScaledStillChecks.h"

#include "picture/control/CAnimatedPicture.h"
#include "picture/shrink/BoxShrink.h"
#include "tests/picture/support/PictureFiles.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pixmetra::test {

// The reason for a failure is dropped here; callers have only the pointer to test.
std::unique_ptr<PictureFile> OpenPicture(const std::string& path)
{
    LoadResult why;
    return PictureFile::Open(QByteArray::fromStdString(path), &why);
}

QImage BoxShrunk(const QImage& image, int factor)
{
    const QImage in = image.convertToFormat(QImage::Format_ARGB32);
    BoxShrink shrink(in.width(), in.height(), factor);
    QImage out(shrink.OutWidth(), shrink.OutHeight(), QImage::Format_ARGB32);
    const auto deliver = [&out](int y, const std::uint8_t* pixels) {
        std::memcpy(out.scanLine(y), pixels, std::size_t(out.width()) * 4);
    };
    for (int y = 0; y < in.height(); ++y) {
        shrink.AddRow(y, in.constScanLine(y), deliver);
    }
    // Takes the same deliver, so rows handed out at the end land in out as well.
    shrink.Finish(deliver);
    return out;
}

int LargestDifference(const QImage& a, const QImage& b)
{
    // 256 is above any difference of two 8-bit channels, so no tolerance can accept it. Null
    // images are caught too, as two of them have equal sizes and would otherwise give 0.
    if (a.size() != b.size() || a.isNull()) {
        return 256;
    }
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
        }
    }
    return largest;
}

QSize CoverForFactor(QSize size, int factor)
{
    // Rounds down: 67 x 45 by 3 gives 22 x 15.
    return QSize(size.width() / factor, size.height() / factor);
}

QImage QtDecodeAs(const QByteArray& bytes, const char* format)
{
    QBuffer buffer;
    // The data must be set first, as QBuffer does not accept it once open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.read();
}

std::optional<ScaledStill> DecodeWith(ScaledStillDecoder decoder, const std::string& path, QSize cover,
                                      LoadResult& failure, Operation* operation)
{
    const std::unique_ptr<PictureFile> file = OpenPicture(path);
    if (!file) {
        ADD_FAILURE() << "cannot open " << path;
        return std::nullopt;
    }
    return decoder(
        *file, [cover](QSize) { return cover; }, failure, operation);
}

void ExpectLoadedIntoThePreviewSize(const std::string& path, QColor average)
{
    CAnimatedPicture picture;
    ASSERT_EQ(picture.Load(path), 1) << picture.LastLoad().reason;
    EXPECT_EQ(picture.GetSize().cx, 9000);
    EXPECT_EQ(picture.GetSize().cy, 8000);
    ASSERT_NE(picture.StillPicture(), nullptr);
    // At a height of 300 the width is 300 * 9000 / 8000 = 337.5, hence 338. The bounds leave room
    // for a whole-number shrink factor while ruling out the full 9000.
    const QSize kept = picture.StillPicture()->Image().size();
    EXPECT_GE(kept.height(), 300) << "it covers the first preview, 338 x 300";
    EXPECT_LE(kept.width(), 2 * 350) << "decoded whole, not into the preview size";
    ASSERT_EQ(picture.LoadScaled(path, 350, 311), 1);
    ASSERT_EQ(picture.DrawScaled(350, 311), 1);
    EXPECT_TRUE(Near(picture.CanvasImage().pixel(175, 150), average, 2)) << "the average";
    // A larger draw decodes the rows again at its own size.
    ASSERT_EQ(picture.LoadScaled(path, 3000, 2667), 1);
    ASSERT_EQ(picture.DrawScaled(3000, 2667), 1);
    EXPECT_GE(picture.StillPicture()->Image().width(), 3000);
    EXPECT_TRUE(Near(picture.CanvasImage().pixel(1500, 1300), average, 2)) << "the average, drawn large";
}

}  // namespace pixmetra::test
