// An animation's frames read from a file frame by frame: the same frames as
// from memory, and a file that is cut, grows or is rewritten between the
// walk and the frames' decode fails cleanly or decodes what the walk found.
#include "picture/control/CAnimatedPicture.h"
#include "picture/control/DecodedPicture.h"
#include "picture/control/GifFrameDecoding.h"
#include "picture/decode/PictureFile.h"
#include "tests/picture/support/GifWriter.h"
#include "tests/picture/support/PictureFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>

namespace pixmetra::test {
namespace {

// Eight frames of width x height at their own places, one with a
// transparent index, written without compression so the file is larger
// than its header.
GifLayout Animation(int width = 40, int height = 30, int frames = 8)
{
    GifLayout layout;
    layout.screenWidth = width + 24;
    layout.screenHeight = height + 18;
    layout.palette = DistinctPalette(32);
    for (int i = 0; i < frames; ++i) {
        GifFrameLayout frame =
            SolidFrame(i % 8 * 3, i % 8 * 2, width, height, static_cast<std::uint8_t>(i % 32), 4 + i, i % 4);
        for (std::size_t p = 0; p < frame.pixels.size(); ++p) {
            frame.pixels[p] = static_cast<std::uint8_t>((p * 7 + static_cast<std::size_t>(i)) % 32);
        }
        if (i == 3) {
            frame.transparentIndex = 5;
        }
        layout.frames.push_back(frame);
    }
    return layout;
}

std::vector<PictureFrame> FromMemory(const QByteArray& gif)
{
    return DecodeGifFrames(GifInput::InMemory(reinterpret_cast<const std::uint8_t*>(gif.constData()),
                                              static_cast<std::uint32_t>(gif.size())));
}

void ExpectSameFrames(const std::vector<PictureFrame>& got, const std::vector<PictureFrame>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].nLeft, expected[i].nLeft);
        EXPECT_EQ(got[i].nTop, expected[i].nTop);
        EXPECT_EQ(got[i].nWidth, expected[i].nWidth);
        EXPECT_EQ(got[i].nHeight, expected[i].nHeight);
        EXPECT_EQ(got[i].nDelay, expected[i].nDelay);
        EXPECT_EQ(got[i].nDisposal, expected[i].nDisposal);
        EXPECT_EQ(got[i].pPicture->Image(), expected[i].pPicture->Image());
    }
}

// A file as reads that serve before until the walk has read its end, and
// after from then on: the file changed between the walk and the decode.
class ChangingFile {
public:
    ChangingFile(QByteArray before, QByteArray after) : m_before(std::move(before)), m_after(std::move(after)) {}

    GifInput Input()
    {
        return GifInput::FromReads(
            [this](std::uint64_t pos, std::uint8_t* out, std::size_t count) -> long long {
                std::lock_guard<std::mutex> lock(m_lock);
                const QByteArray& now = m_bWalked ? m_after : m_before;
                if (pos + count >= static_cast<std::uint64_t>(m_before.size())) {
                    m_bWalked = true;
                }
                m_nLargestRead = std::max(m_nLargestRead, count);
                if (pos >= static_cast<std::uint64_t>(now.size())) {
                    return 0;
                }
                const std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(now.size()) - pos);
                std::memcpy(out, now.constData() + pos, n);
                return static_cast<long long>(n);
            },
            static_cast<std::uint64_t>(m_before.size()));
    }

    std::size_t LargestRead() const { return m_nLargestRead; }

private:
    QByteArray m_before;
    QByteArray m_after;
    std::mutex m_lock;
    bool m_bWalked = false;
    std::size_t m_nLargestRead = 0;
};

TEST(GifFramesFromReads, AreTheFramesFromMemoryAndNoReadIsLargerThanTheWalksWindow)
{
    const QByteArray gif = WriteGif(Animation(100, 80, 40));
    constexpr std::size_t kWindow = 64 * 1024;
    ASSERT_GT(gif.size(), 4 * static_cast<qsizetype>(kWindow));
    ChangingFile file(gif, gif);
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        LoadResult failure = LoadFailed(LoadFailure::Undecodable);
        const std::vector<PictureFrame> frames = DecodeGifFrames(file.Input(), {}, threads, nullptr, &failure);
        EXPECT_TRUE(failure);
        ASSERT_EQ(frames.size(), 40u);
        ExpectSameFrames(frames, FromMemory(gif));
    }
    // Frames of about 8 KiB each: the walk reads window by window, the
    // decode one frame at a time.
    EXPECT_LE(file.LargestRead(), kWindow);
}

struct ChangeCase {
    const char* name;
    std::function<QByteArray(const QByteArray&)> change;
    bool fails;  // with a read failure, and no frames
};

QByteArray CutInTheMiddle(const QByteArray& gif)
{
    return gif.left(gif.size() / 2);
}

QByteArray CutOneByte(const QByteArray& gif)
{
    return gif.left(gif.size() - 2);  // into the last frame's chain, before the trailer
}

QByteArray Grown(const QByteArray& gif)
{
    return gif + QByteArray(50000, '\x2C');
}

// The second frame's width field, where the scan read 40.
QByteArray SecondFrameWider(const QByteArray& gif)
{
    QByteArray changed = gif;
    const qsizetype second = gif.indexOf('\x2C', gif.indexOf('\x2C') + 1);
    changed[second + 5] = static_cast<char>(60);
    return changed;
}

QByteArray ImageDataScrambled(const QByteArray& gif)
{
    QByteArray changed = gif;
    for (qsizetype i = 900; i < changed.size() - 1; i += 97) {
        changed[i] = static_cast<char>(changed[i] ^ 0x5A);
    }
    return changed;
}

const ChangeCase kChangeCases[] = {
    {"cut_in_the_middle", CutInTheMiddle, true},
    {"cut_in_the_last_frame", CutOneByte, true},
    {"rewritten_frame_geometry", SecondFrameWider, true},
    {"grown", Grown, false},
};

class FileChangedAfterTheWalk : public testing::TestWithParam<ChangeCase> {};

TEST_P(FileChangedAfterTheWalk, FailsAsAReadOrDecodesWhatTheWalkFound)
{
    const QByteArray gif = WriteGif(Animation());
    ChangingFile file(gif, GetParam().change(gif));
    LoadResult failure;
    const std::vector<PictureFrame> frames = DecodeGifFrames(file.Input(), {}, 4, nullptr, &failure);
    if (GetParam().fails) {
        EXPECT_EQ(failure.failure, LoadFailure::ReadFailed);
        EXPECT_TRUE(frames.empty());
    } else {
        EXPECT_TRUE(failure);
        ExpectSameFrames(frames, FromMemory(gif));
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FileChangedAfterTheWalk, testing::ValuesIn(kChangeCases),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// Bytes inside the images change but the blocks stay: whatever the LZW data
// now says, every frame the walk found is decoded within its rectangle.
TEST(GifFramesFromReads, ImageDataRewrittenAfterTheWalkStaysWithinTheFrames)
{
    const QByteArray gif = WriteGif(Animation());
    ChangingFile file(gif, ImageDataScrambled(gif));
    LoadResult failure;
    const std::vector<PictureFrame> frames = DecodeGifFrames(file.Input(), {}, 4, nullptr, &failure);
    for (const PictureFrame& frame : frames) {
        ASSERT_TRUE(frame.pPicture);
        EXPECT_LE(frame.pPicture->Image().width(), 40);
        EXPECT_LE(frame.pPicture->Image().height(), 30);
    }
    EXPECT_LE(frames.size(), 8u);
}

// A real file cut after it was opened: the walk finds it shorter than its
// size and the load fails as a read; the control is left empty.
TEST(GifFramesFromReads, AFileCutAfterOpeningFailsAsARead)
{
    PictureFiles files;
    const QByteArray gif = WriteGif(Animation());
    const std::string path = files.Write(gif, "cut.gif");
    LoadResult why;
    const std::unique_ptr<PictureFile> file = PictureFile::Open(QByteArray::fromStdString(path), &why);
    ASSERT_TRUE(file);
    ASSERT_TRUE(QFile::resize(QString::fromStdString(path), gif.size() / 3));
    const GifInput input = GifInput::FromReads(
        [&file](std::uint64_t pos, std::uint8_t* out, std::size_t count) { return file->ReadAt(pos, out, count); },
        static_cast<std::uint64_t>(file->Size()));
    LoadResult failure;
    EXPECT_TRUE(DecodeGifFrames(input, {}, 2, nullptr, &failure).empty());
    EXPECT_EQ(failure.failure, LoadFailure::ReadFailed);
}

// The control loads an animation from a file through the same reads, and
// keeps no bytes of it.
TEST(GifFramesFromReads, TheControlPlaysAFileItDoesNotHold)
{
    PictureFiles files;
    const QByteArray gif = WriteGif(Animation());
    CAnimatedPicture picture;
    ASSERT_EQ(picture.Load(files.Write(gif, "a.gif")), 1);
    EXPECT_TRUE(picture.IsAnimation());
    EXPECT_FALSE(picture.KeepsFileBytes());
    ExpectSameFrames(picture.Frames(), FromMemory(gif));
}

// A still larger than the walk's window, in rows of its place index.
QByteArray LargeStill(bool interlaced)
{
    GifLayout layout;
    layout.screenWidth = 620;
    layout.screenHeight = 420;
    layout.palette = DistinctPalette(64);
    GifFrameLayout frame = SolidFrame(10, 10, 600, 400, 0);
    for (std::size_t p = 0; p < frame.pixels.size(); ++p) {
        frame.pixels[p] = static_cast<std::uint8_t>((p / 600 * 5 + p % 600 / 7) % 64);
    }
    frame.interlaced = interlaced;
    frame.transparentIndex = 9;
    layout.frames.push_back(frame);
    return WriteGif(layout);
}

struct StillReadCase {
    const char* name;
    bool interlaced;
    int cover;  // the side the shrunk still must cover
};

const StillReadCase kStillReadCases[] = {
    {"rows_top_down", false, 100},
    {"interlaced_sums_kept", true, 50},
    {"interlaced_indices_kept", true, 400},
};

class GifStillFromReads : public testing::TestWithParam<StillReadCase> {};

// A still's frame decodes through the window as it does in memory, and no
// read is larger than the window: the 240 KB frame is never held.
TEST_P(GifStillFromReads, ShrinksAsFromMemoryWithWindowSizedReads)
{
    const QByteArray gif = LargeStill(GetParam().interlaced);
    constexpr std::size_t kWindow = 64 * 1024;
    ASSERT_GT(gif.size(), 3 * static_cast<qsizetype>(kWindow));
    const auto* data = reinterpret_cast<const std::uint8_t*>(gif.constData());
    GifHeader header;
    ASSERT_TRUE(GifScanner::ReadHeader(data, static_cast<std::uint32_t>(gif.size()), header));
    const int side = GetParam().cover;
    const auto cover = [side](QSize) { return QSize(side, side); };
    LoadResult memoryFailure;
    const std::optional<ScaledStill> fromMemory =
        ShrinkGifStill(data, static_cast<std::uint32_t>(gif.size()), header, cover, false, memoryFailure);
    ChangingFile file(gif, gif);
    LoadResult failure;
    const std::optional<ScaledStill> fromReads = ShrinkGifStill(file.Input(), header, cover, false, failure);
    ASSERT_TRUE(fromMemory && fromReads);
    ASSERT_FALSE(fromMemory->image.isNull()) << memoryFailure.reason;
    EXPECT_TRUE(failure);
    EXPECT_EQ(fromReads->image, fromMemory->image);
    EXPECT_LE(file.LargestRead(), kWindow);
}

INSTANTIATE_TEST_SUITE_P(Stills, GifStillFromReads, testing::ValuesIn(kStillReadCases),
                         [](const testing::TestParamInfo<StillReadCase>& info) { return info.param.name; });

// Cut after the walk found the frame, the frame cannot be read: a
// failed read, not a still filled out with transparency.
TEST(GifStillFromReads, ACutAfterTheWalkFailsAsARead)
{
    const QByteArray gif = LargeStill(false);
    GifHeader header;
    ASSERT_TRUE(GifScanner::ReadHeader(reinterpret_cast<const std::uint8_t*>(gif.constData()),
                                       static_cast<std::uint32_t>(gif.size()), header));
    ChangingFile file(gif, gif.left(gif.size() / 2));
    LoadResult failure;
    const std::optional<ScaledStill> still = ShrinkGifStill(
        file.Input(), header, [](QSize) { return QSize(100, 100); }, false, failure);
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->image.isNull());
    EXPECT_EQ(failure.failure, LoadFailure::ReadFailed);
}

// A larger draw of a still reads the file again: cut since, it fails as a read.
TEST(GifStillFromReads, AFileCutBeforeALargerDrawFailsAsARead)
{
    PictureFiles files;
    const QByteArray gif = LargeStill(true);
    const std::string path = files.Write(gif, "still.gif");
    LoadResult why;
    const std::unique_ptr<PictureFile> file = PictureFile::Open(QByteArray::fromStdString(path), &why);
    ASSERT_TRUE(file);
    ASSERT_TRUE(QFile::resize(QString::fromStdString(path), gif.size() - 1000));
    LoadResult failure;
    const std::optional<ScaledStill> still = DecodeGifStillRows(
        *file, [](QSize) { return QSize(300, 200); }, failure);
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->image.isNull());
    EXPECT_EQ(failure.failure, LoadFailure::ReadFailed);
}

}  // namespace
}  // namespace pixmetra::test
