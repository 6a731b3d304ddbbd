// Opening picture files: regular files only, never waiting on a pipe or a
// device, within the size limit; a picture keeps the file's name and
// identity, never its bytes, and a file replaced under the same name is
// decoded again.
#include "picture/control/CAnimatedPicture.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/PictureLimits.h"
#include "tests/picture/support/GifWriter.h"
#include "tests/picture/support/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pixmetra::test {
namespace {

// Converts the path to the byte form PictureFile takes and hands back its owning pointer, which is
// null when the file is refused. Leave why out where only the refusal matters; pass it to check
// which failure was reported.
std::unique_ptr<PictureFile> Open(const std::string& path, LoadResult* why = nullptr)
{
    return PictureFile::Open(QByteArray::fromStdString(path), why);
}

TEST(PictureFile, MissingOrEmptyFileNamesWhy)
{
    PictureFiles files;
    LoadResult why;
    EXPECT_FALSE(Open(files.PathOf("none.bin"), &why));
    EXPECT_EQ(why.failure, LoadFailure::CannotOpen);
    // The message is compared word for word, so rewording or translating it breaks this test.
    EXPECT_EQ(why.reason, "Datei nicht gefunden");
    // The same LoadResult goes in again still holding CannotOpen, so this open has to overwrite it
    // with Empty.
    EXPECT_FALSE(Open(files.Write(QByteArray(), "empty.bin"), &why));
    EXPECT_EQ(why.failure, LoadFailure::Empty);
}

TEST(PictureFile, ReadsAtAnyPlace)
{
    PictureFiles files;
    const auto file = Open(files.Write(QByteArray("0123456789"), "a.bin"));
    ASSERT_TRUE(file);
    char out[4] = {};
    // Ten bytes from offset 6 leave exactly four, so the buffer is filled to the end. Offset 10 is
    // the end itself and gives 0 bytes, not an error.
    EXPECT_EQ(file->ReadAt(6, out, sizeof out), 4);
    EXPECT_EQ(QByteArray(out, 4), QByteArray("6789"));
    EXPECT_EQ(file->ReadAt(10, out, sizeof out), 0);
}

TEST(PictureFile, RelativePathIsTheSameFile)
{
    PictureFiles files;
    const std::string path = files.Write(QByteArray("bytes"), "b.bin");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(QString::fromStdString(path)).absolutePath()));
    const auto relative = Open("b.bin");
    // The working directory belongs to the whole process, so it is put back before any assertion
    // can leave the test early.
    QDir::setCurrent(previous);
    const auto absolute = Open(path);
    ASSERT_TRUE(relative && absolute);
    EXPECT_EQ(relative->Origin().identity, absolute->Origin().identity);
}

TEST(PictureFile, RewrittenFileIsAnotherVersion)
{
    PictureFiles files;
    const std::string path = files.Write(QByteArray("old"), "c.bin");
    const auto old = Open(path);
    ASSERT_TRUE(old);
    // Copied out so that it can be compared after the rewrite; it must reopen while the file is
    // unchanged and be refused afterwards.
    const PictureOrigin origin = old->Origin();
    EXPECT_TRUE(PictureFile::Reopen(origin));
    files.Write(QByteArray("newer bytes"), "c.bin");
    EXPECT_FALSE(PictureFile::Reopen(origin)) << "the name now holds another version";
    const auto newer = Open(path);
    ASSERT_TRUE(newer);
    EXPECT_NE(newer->Origin().identity, origin.identity);
}

// Opens the FIFO for writing if the test still runs after a few seconds:
// a reader blocked in its open then returns and the test fails instead of
// hanging.
class FifoWatchdog {
public:
    // The path is captured by value because the thread outlives the constructor's parameter.
    explicit FifoWatchdog(std::string path)
        : m_thread([this, path] {
              // 500 sleeps of 10 ms give the test about five seconds, and m_done is looked at
              // between them so that a finished test ends the wait early.
              for (int i = 0; i < 500 && !m_done; ++i) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              if (!m_done) {
                  // Set before the open below, so that a reader woken by it already finds the flag
                  // raised.
                  m_fired = true;
                  // O_NONBLOCK keeps the watchdog itself from hanging: with no reader on the FIFO
                  // the open fails at once, with a blocked reader it succeeds and releases it.
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      ::close(fd);
                  }
              }
          })
    {
    }
    ~FifoWatchdog()
    {
        // Must come before the join, which would otherwise sit out the rest of the five seconds.
        m_done = true;
        m_thread.join();
    }
    bool Fired() const { return m_fired; }

private:
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_fired{false};
    // Declared last because members are initialised in this order: the thread reads both flags as
    // soon as it starts.
    std::thread m_thread;
};

TEST(PictureFile, FifoIsRefusedWithoutWaiting)
{
    PictureFiles files;
    const std::string fifo = files.PathOf("pipe.jpg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        // Each block has its own watchdog, joined at the closing brace, so the second attempt
        // starts with a fresh five seconds and a clear flag.
        FifoWatchdog watchdog(fifo);
        LoadResult why;
        EXPECT_FALSE(Open(fifo, &why));
        EXPECT_EQ(why.failure, LoadFailure::NotRegularFile);
        EXPECT_FALSE(watchdog.Fired()) << "the open waited for a writer";
    }
    {
        FifoWatchdog watchdog(fifo);
        CAnimatedPicture picture;
        EXPECT_EQ(picture.Load(fifo), 0);
        EXPECT_FALSE(watchdog.Fired()) << "the load waited for a writer";
    }
}

TEST(PictureFile, DevicesAndFoldersAreRefused)
{
    PictureFiles files;
    EXPECT_FALSE(Open("/dev/zero"));
    EXPECT_FALSE(Open("/dev/null"));
    // A picture's extension on a folder: the refusal has to come from what the path is, not from
    // its name.
    const std::string folder = files.PathOf("folder.jpg");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    EXPECT_FALSE(Open(folder));
}

// A sparse file: it takes no disk space, and reading it would take memory.
TEST(PictureFile, FileOverTheLimitIsNotRead)
{
    PictureFiles files;
    const std::string path = files.Write(QByteArray("x"), "big.bmp");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // One byte past the limit, the smallest size that has to be refused.
    ASSERT_TRUE(file.resize(kMaxFileBytes + 1));
    file.close();
    LoadResult why;
    EXPECT_FALSE(Open(path, &why));
    EXPECT_EQ(why.failure, LoadFailure::FileTooLarge);
    CAnimatedPicture picture;
    EXPECT_EQ(picture.Load(path), 0);
}

TEST(PictureFile, LoadsKeepNoFileBytes)
{
    PictureFiles files;
    // One control takes all three loads in turn, so each check also covers what the load before it
    // could have left behind.
    CAnimatedPicture picture;
    const std::string still = files.Save(TwoColourImage(64, 48, Qt::red, Qt::blue), "PNG", "s.png");
    ASSERT_EQ(picture.Load(still), 1);
    EXPECT_FALSE(picture.KeepsFileBytes());
    GifLayout gif;
    gif.screenWidth = 8;
    gif.screenHeight = 8;
    gif.palette = DistinctPalette(4);
    gif.frames = {SolidFrame(0, 0, 8, 8, 1, 10), SolidFrame(0, 0, 8, 8, 2, 10)};
    ASSERT_EQ(picture.Load(files.Write(WriteGif(gif), "a.gif")), 1);
    // Without this the next check could pass on a GIF taken as a still.
    ASSERT_TRUE(picture.IsAnimation());
    EXPECT_FALSE(picture.KeepsFileBytes()) << "an animation keeps its frames, not the file";
    // A failed load returns 0 and must not hold on to the bytes it looked at either.
    EXPECT_EQ(picture.Load(files.Write(QByteArray("no picture, only words"), "words.jpg")), 0);
    EXPECT_FALSE(picture.KeepsFileBytes());
}

struct ReplacedCase {
    // Serves as the file's extension and as the test's name, so it may hold only letters, digits
    // and underscores.
    const char* name;
    const char* format;
};

class ReplacedFile : public testing::TestWithParam<ReplacedCase> {};

// "Bild wählen" learned the size; before "Berechnen" another picture took
// the file's name. The second load shows the new one, not the kept image.
TEST_P(ReplacedFile, IsDecodedAgain)
{
    const ReplacedCase& c = GetParam();
    PictureFiles files;
    const QString name = QString("p.") + c.name;
    // Both pictures are 400 x 300 and of one colour, so the size cannot give the exchange away and
    // the centre pixel alone tells them apart.
    const std::string path = files.Save(TwoColourImage(400, 300, Qt::red, Qt::red), c.format, name);
    CAnimatedPicture picture;
    ASSERT_EQ(picture.Load(path), 1);
    ASSERT_EQ(picture.LoadScaled(path, 200, 150), 1);
    ASSERT_EQ(picture.DrawScaled(200, 150), 1);
    // The tolerance of 40 leaves room for JPEG loss, yet red and blue stay far apart.
    EXPECT_TRUE(Near(picture.CanvasImage().pixel(100, 75), Qt::red, 40));
    // Another file put in its place, as a program saving atomically does.
    const std::string other = files.Save(TwoColourImage(400, 300, Qt::blue, Qt::blue), c.format, "other");
    // rename replaces the target in one step, so the path names either the old file or the new
    // one.
    ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
    // Path and size are the same as in the first LoadScaled, so an image kept by those two alone
    // would come back red here.
    ASSERT_EQ(picture.LoadScaled(path, 200, 150), 1);
    ASSERT_EQ(picture.DrawScaled(200, 150), 1);
    EXPECT_TRUE(Near(picture.CanvasImage().pixel(100, 75), Qt::blue, 40)) << "drawn from the old image";
}

INSTANTIATE_TEST_SUITE_P(Formats, ReplacedFile,
                         testing::Values(ReplacedCase{"jpg", "JPEG"}, ReplacedCase{"png", "PNG"}),
                         [](const testing::TestParamInfo<ReplacedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pixmetra::test
