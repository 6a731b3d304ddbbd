// What a load came to: the reason of a failure reaches the caller, a draw
// tells a started animation from a failure, and a load that runs long shows
// its progress and can be ended.
#include "picture/control/CAnimatedPicture.h"
#include "tests/picture/support/GifWriter.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/picture/support/PictureFiles.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

// One row for each way a load can fail. The bytes are held by value, so a row carries its whole
// file, and its name becomes the test's name suffix.
struct FailureCase {
    const char* name;
    QByteArray bytes;  // empty: the file is not written
    LoadFailure failure;
    // Stays None unless the JPEG decoder itself gave the refusal, as in CutJpeg and
    // HugeProgressive.
    JpegFailure jpegFailure;
    // Searched for as a substring of the German message, so the wording around it may change but
    // this part may not.
    const char* reasonPart;
};

class LoadFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(LoadFailures, KeepTheirReason)
{
    const FailureCase& c = GetParam();
    PictureFiles files;
    // Empty bytes select a path that nothing was written to, so a file that exists but is empty
    // cannot be expressed as a row.
    const std::string path = c.bytes.isEmpty() ? files.PathOf("missing.jpg") : files.Write(c.bytes, "p.bin");
    CAnimatedPicture picture;
    const LoadResult result = picture.LoadPicture(path, std::nullopt);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_EQ(result.jpegFailure, c.jpegFailure);
    EXPECT_NE(result.reason.find(c.reasonPart), std::string::npos) << result.reason;
    // Read before the Load below, so it still tells of the LoadPicture call above.
    EXPECT_EQ(picture.LastLoad().failure, c.failure);
    EXPECT_EQ(picture.Load(path), 0) << "the form still sees 0";
}

const QByteArray kJpeg = EncodeJpeg(TwoColourImage(64, 48, Qt::red, Qt::blue), JpegKind::Baseline);

// The GIF row passes its length of 14 because the bytes contain zeros, at which a plain C string
// would end: 6 of signature, 7 of screen descriptor for 1 x 1 without a palette, then the trailer,
// with no frame between.
INSTANTIATE_TEST_SUITE_P(Reasons, LoadFailures,
                         testing::Values(FailureCase{"Missing", QByteArray(), LoadFailure::CannotOpen,
                                                     JpegFailure::None, "nicht gefunden"},
                                         FailureCase{"NotAPicture", QByteArray("plain text, no picture"),
                                                     LoadFailure::NotAPicture, JpegFailure::None, "kein Bild"},
                                         FailureCase{"CutJpeg", JpegHeaderOnly(kJpeg), LoadFailure::Undecodable,
                                                     JpegFailure::MissingData, "endet"},
                                         FailureCase{"HugeProgressive", HugeProgressiveJpeg(), LoadFailure::OverLimits,
                                                     JpegFailure::TooLarge, "Speicher"},
                                         FailureCase{"GifWithoutFrames", QByteArray("GIF89a\x01\0\x01\0\0\0\0;", 14),
                                                     LoadFailure::NoFrames, JpegFailure::None, "Einzelbild"}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(LoadResults, SizelessSystemFileNamesWhatReadingItDoes)
{
    CAnimatedPicture picture;
    // The whole message is compared here, not a part. Address 0 of a process is normally unmapped,
    // so the first read fails although the open succeeds.
    EXPECT_EQ(picture.LoadPicture("/proc/self/mem", std::nullopt).reason, "Lesefehler (Ein-/Ausgabefehler)");
    // Reports a size of 0 yet yields bytes when read, unlike an empty file.
    EXPECT_EQ(picture.LoadPicture("/proc/self/auxv", std::nullopt).failure, LoadFailure::NotRegularFile);
    // Never reaches an end, so a reader that waited for one would not return.
    EXPECT_EQ(picture.LoadPicture("/dev/zero", std::nullopt).failure, LoadFailure::NotRegularFile);
}

TEST(LoadResults, DrawTellsAnAnimationFromAFailure)
{
    PictureFiles files;
    GifLayout gif;
    gif.screenWidth = 8;
    gif.screenHeight = 8;
    gif.palette = DistinctPalette(4);
    // Two frames make this an animation rather than a still picture.
    gif.frames = {SolidFrame(0, 0, 8, 8, 1, 10), SolidFrame(0, 0, 8, 8, 2, 10)};
    CAnimatedPicture picture;
    ASSERT_TRUE(picture.LoadPicture(files.Write(WriteGif(gif), "a.gif"), std::nullopt));
    EXPECT_EQ(picture.DrawPicture(std::nullopt), DrawResult::AnimationStarted);
    EXPECT_EQ(picture.Draw(), 0) << "the form still sees 0 for an animation";
    picture.Unload();
    // After Unload the same call has nothing to draw, which Draw's 0 could not tell from the
    // started animation above.
    EXPECT_EQ(picture.DrawPicture(std::nullopt), DrawResult::Failed);
    ASSERT_TRUE(picture.LoadPicture(files.Write(kJpeg, "s.jpg"), QSize(32, 24)));
    EXPECT_EQ(picture.DrawPicture(QSize(32, 24)), DrawResult::Drawn);
}

TEST(LoadResults, AbbrechenEndsTheLoadAsAFailedOne)
{
    PictureFiles files;
    const std::string small = files.Write(kJpeg, "small.jpg");
    const std::string big =
        files.Write(EncodeJpeg(TwoColourImage(4000, 3000, Qt::red, Qt::blue), JpegKind::Baseline), "big.jpg");
    CAnimatedPicture picture;
    // Loaded first so that the null StillPicture further down shows the cancelled load also
    // dropped the earlier picture.
    ASSERT_TRUE(picture.LoadPicture(small, std::nullopt));
    // Without a delay the dialog does not depend on how long this machine takes to decode.
    picture.SetLoadProgressDelay(std::chrono::milliseconds(0));
    QString shownText;
    bool answered = false;
    // Runs in the loop that waits for the decode: the window answers.
    QTimer::singleShot(0, [&] {
        // Set before the dialog is looked up, so a loop that never ran and a dialog that never
        // appeared fail different checks.
        answered = true;
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (dialog) {
            shownText = dialog->labelText();
            dialog->cancel();
        }
    });
    // Asking for the full 4000 x 3000 rules out a reduced decode, which leaves the timer more time
    // to fire.
    const LoadResult result = picture.LoadPicture(big, QSize(4000, 3000));
    EXPECT_TRUE(answered);
    EXPECT_EQ(shownText, QString::fromUtf8("Bild wird geladen ..."));
    EXPECT_EQ(result.failure, LoadFailure::Cancelled);
    EXPECT_EQ(picture.StillPicture(), nullptr) << "a cancelled load leaves no picture";
    EXPECT_EQ(picture.Draw(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog is gone";

    picture.SetLoadProgressDelay(kLoadProgressDelay);
    // The cancel is remembered for the file, not the size: 400 x 300 is refused too. That one
    // refusal uses it up, so the same call succeeds next.
    EXPECT_EQ(picture.LoadPicture(big, QSize(400, 300)).failure, LoadFailure::Cancelled)
        << "the form's next load of that file, to show it, is not decoded again";
    EXPECT_TRUE(picture.LoadPicture(big, QSize(400, 300))) << "choosing it again loads it";
}

}  // namespace
}  // namespace pixmetra::test
