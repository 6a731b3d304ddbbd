// An animation's frames read from a file frame by frame: the same frames as
// from memory, and a file that is cut, grows or is rewritten between the
// walk and the frames' decode fails cleanly or decodes what the walk found.
#include "picture/control/CAnimatedPicture.h"
#include "picture/control/DecodedPicture.h"
#include "picture/control/GifFrameDecoding.h"
#include "picture/decode/GifRowReader.h"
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

struct StillCase {
    const char* name;
    std::vector<GifFrameLayout> frames;
    int stillFrame;  // which frame the still is read from; -1: none
};

GifFrameLayout TextFrame()
{
    GifFrameLayout frame;
    frame.width = 16;
    frame.height = 8;
    frame.plainText = true;
    return frame;
}

const StillCase kStillCases[] = {
    {"one_image", {SolidFrame(2, 3, 20, 10, 1)}, 0},
    {"after_a_plain_text_frame", {TextFrame(), SolidFrame(0, 0, 30, 20, 2)}, 1},
    {"first_of_two_images", {SolidFrame(0, 0, 30, 20, 2), SolidFrame(1, 1, 10, 10, 3)}, 0},
    {"no_image", {TextFrame()}, -1},
};

class GifStillRead : public testing::TestWithParam<StillCase> {};

// The still of a file is its frame alone, cut as the scanner cuts it in
// memory: header and table, the frame's blocks, the trailer.
TEST_P(GifStillRead, IsThatFrameAsAOneFrameGif)
{
    GifLayout layout;
    layout.screenWidth = 40;
    layout.screenHeight = 30;
    layout.palette = DistinctPalette(8);
    layout.frames = GetParam().frames;
    const QByteArray gif = WriteGif(layout) + QByteArray(1000, '\x21');  // what follows is never read
    PictureFiles files;
    LoadResult why;
    const std::unique_ptr<PictureFile> file =
        PictureFile::Open(QByteArray::fromStdString(files.Write(gif, "still.gif")), &why);
    ASSERT_TRUE(file);
    const std::optional<QByteArray> still = ReadGifStill(*file, &why);
    ASSERT_TRUE(still);

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(gif.constData());
    GifHeader header;
    ASSERT_TRUE(GifScanner::ReadHeader(bytes, static_cast<std::uint32_t>(gif.size()), header));
    const qsizetype headerLength = GifScanner::kHeaderLength + header.nColorTableSize;
    if (GetParam().stillFrame < 0) {
        EXPECT_EQ(*still, gif.left(headerLength) + '\x3B');
        return;
    }
    GifScanner scanner;
    scanner.SetData(bytes, static_cast<std::uint32_t>(gif.size()), header.nColorTableSize);
    std::unique_ptr<std::uint8_t[]> chunk;
    std::uint32_t length = 0;
    GifFrame frame;
    for (int i = 0; i <= GetParam().stillFrame; ++i) {
        chunk = scanner.ExtractNextFrame(length, frame);
        ASSERT_NE(chunk, nullptr);
    }
    EXPECT_EQ(*still, QByteArray(reinterpret_cast<const char*>(chunk.get()), length));
}

INSTANTIATE_TEST_SUITE_P(Files, GifStillRead, testing::ValuesIn(kStillCases),
                         [](const testing::TestParamInfo<StillCase>& info) { return info.param.name; });

TEST(GifStillRead, AFileCutAfterOpeningFailsAsARead)
{
    GifLayout layout;
    layout.screenWidth = 200;
    layout.screenHeight = 100;
    layout.palette = DistinctPalette(8);
    layout.frames = {SolidFrame(0, 0, 200, 100, 1)};
    const QByteArray gif = WriteGif(layout);
    PictureFiles files;
    const std::string path = files.Write(gif, "cut.gif");
    LoadResult why;
    const std::unique_ptr<PictureFile> file = PictureFile::Open(QByteArray::fromStdString(path), &why);
    ASSERT_TRUE(file);
    ASSERT_TRUE(QFile::resize(QString::fromStdString(path), gif.size() - 100));
    EXPECT_FALSE(ReadGifStill(*file, &why));
    EXPECT_EQ(why.failure, LoadFailure::ReadFailed);
}

}  // namespace
}  // namespace pixmetra::test
