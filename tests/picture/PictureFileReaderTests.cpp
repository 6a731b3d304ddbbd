// Reading picture files: the last file read is kept, so the Load that learns
// a photo's size and the LoadScaled after it read the file once.
#include "picture/control/CAnimatedPicture.h"
#include "picture/control/PictureFileReader.h"
#include "picture/control/PictureLimits.h"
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

// QByteArray copies share one buffer, so equal constData() addresses mean the second result uses
// the first one's memory. Both results stay alive until the comparison, so a separate buffer could
// not have landed at the same address.
TEST(PictureFileReader, UnchangedFileIsReadOnce)
{
    PictureFiles files;
    const QString path = QString::fromStdString(files.Write(QByteArray("some picture bytes"), "a.bin"));
    PictureFileReader reader;
    const auto first = reader.Read(path);
    const auto second = reader.Read(path);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, QByteArray("some picture bytes"));
    EXPECT_EQ(first->constData(), second->constData()) << "the second read shares the first one's bytes";
}

TEST(PictureFileReader, RelativePathIsTheSameFile)
{
    PictureFiles files;
    const QString path = QString::fromStdString(files.Write(QByteArray("bytes"), "b.bin"));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(path).absolutePath()));
    PictureFileReader reader;
    const auto relative = reader.Read("b.bin");
    const auto absolute = reader.Read(path);
    // The working directory belongs to the whole process. It is put back before the ASSERT below,
    // which returns from the test on failure and would leave later tests running in this folder.
    QDir::setCurrent(previous);
    ASSERT_TRUE(relative && absolute);
    EXPECT_EQ(relative->constData(), absolute->constData());
}

TEST(PictureFileReader, RewrittenFileIsReadAgain)
{
    PictureFiles files;
    const QString path = QString::fromStdString(files.Write(QByteArray("old"), "c.bin"));
    PictureFileReader reader;
    ASSERT_TRUE(reader.Read(path));
    // The new content has 11 bytes against 3, so the two versions differ in size even if both
    // writes get the same modification time.
    files.Write(QByteArray("newer bytes"), "c.bin");
    EXPECT_EQ(reader.Read(path).value_or(QByteArray()), QByteArray("newer bytes"));
}

TEST(PictureFileReader, MissingOrEmptyFileGivesNothing)
{
    PictureFiles files;
    PictureFileReader reader;
    EXPECT_FALSE(reader.Read(QString::fromStdString(files.PathOf("none.bin"))));
    EXPECT_FALSE(reader.Read(QString::fromStdString(files.Write(QByteArray(), "empty.bin"))));
}

// Opens the FIFO for writing if the test still runs after a few seconds:
// a reader blocked in its open then returns and the test fails instead of
// hanging.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string path)
        : m_thread([this, path] {
              // 500 sleeps of 10 ms give the test at least 5 seconds. m_done is looked at between
              // sleeps, so a finished test waits about 10 ms for the join.
              for (int i = 0; i < 500 && !m_done; ++i) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              if (!m_done) {
                  // Set before the open, so a reader released by it already finds Fired() true.
                  m_fired = true;
                  // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody reads
                  // it, so this thread ends and the join cannot hang. If a reader waits in its
                  // open, this open succeeds and releases it.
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
        m_done = true;
        m_thread.join();
    }
    bool Fired() const { return m_fired; }

private:
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_fired{false};
    // Declared last because members are initialised in this order, and the thread reads both flags
    // as soon as it starts.
    std::thread m_thread;
};

TEST(PictureFileReader, FifoIsRefusedWithoutWaiting)
{
    PictureFiles files;
    const std::string fifo = files.PathOf("pipe.jpg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string good = files.Write(QByteArray("bytes"), "good.bin");
    PictureFileReader reader;
    // The reader has read a good file first, so the FIFO must give nothing even after a success.
    ASSERT_TRUE(reader.Read(QString::fromStdString(good)));
    {
        // The block ends the watchdog: its destructor joins the thread before the second one
        // starts on the same FIFO.
        FifoWatchdog watchdog(fifo);
        EXPECT_FALSE(reader.Read(QString::fromStdString(fifo)));
        EXPECT_FALSE(watchdog.Fired()) << "the read waited for a writer";
    }
    {
        FifoWatchdog watchdog(fifo);
        CAnimatedPicture picture;
        EXPECT_EQ(picture.Load(fifo), 0);
        EXPECT_FALSE(watchdog.Fired()) << "the load waited for a writer";
    }
}

TEST(PictureFileReader, DevicesAndFoldersAreRefused)
{
    PictureFiles files;
    PictureFileReader reader;
    // Reading /dev/zero never reaches an end, while /dev/null ends at once.
    EXPECT_FALSE(reader.Read("/dev/zero"));
    EXPECT_FALSE(reader.Read("/dev/null"));
    const std::string folder = files.PathOf("folder.jpg");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    EXPECT_FALSE(reader.Read(QString::fromStdString(folder)));
}

// A sparse file: it takes no disk space, and reading it would take memory.
TEST(PictureFileReader, FileOverTheLimitIsNotRead)
{
    PictureFiles files;
    const std::string path = files.Write(QByteArray("x"), "big.bmp");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(kMaxFileBytes + 1));
    file.close();
    PictureFileReader reader;
    EXPECT_FALSE(reader.Read(QString::fromStdString(path)));
    CAnimatedPicture picture;
    EXPECT_EQ(picture.Load(path), 0);
}

TEST(PictureFileReader, ForgetDropsTheKeptBytes)
{
    PictureFiles files;
    const QString path = QString::fromStdString(files.Write(QByteArray("kept bytes"), "d.bin"));
    PictureFileReader reader;
    // The temporary optional is gone after this statement, so a buffer still shared has a holder
    // besides bytes. Once Forget() drops it, bytes is the single owner and isDetached() turns
    // true.
    QByteArray bytes = reader.Read(path).value_or(QByteArray());
    EXPECT_FALSE(bytes.isDetached()) << "the reader holds them too";
    EXPECT_TRUE(reader.KeepsBytes());
    reader.Forget();
    EXPECT_TRUE(bytes.isDetached());
    EXPECT_FALSE(reader.KeepsBytes());
}

TEST(PictureFileReader, FailedLoadKeepsNoBytes)
{
    PictureFiles files;
    CAnimatedPicture picture;
    const std::string text = files.Write(QByteArray("no picture, only words"), "words.jpg");
    EXPECT_EQ(picture.Load(text), 0);
    EXPECT_FALSE(picture.KeepsFileBytes());
}

}  // namespace
}  // namespace pixmetra::test
