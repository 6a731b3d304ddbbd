// Small files whose headers promise large pictures, through the real load,
// draw and unload: each is refused, the pixel size is never reported, and
// the picture shown before a refused file goes, as after any failed decode.
#include "picture/control/CAnimatedPicture.h"
#include "tests/picture/reliability/IsolatedRun.h"
#include "tests/picture/reliability/PictureSamples.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/picture/support/PictureFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace pixmetra::test {
namespace {

// Ends the process if the guarded work outlasts its budget, so that a
// decode that runs for minutes fails the run instead of stalling it.
class Watchdog {
public:
    Watchdog(const char* what, std::chrono::seconds budget)
        : m_thread([this, what, budget] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, budget, [this] { return m_finished; })) {
                  std::fprintf(stderr, "watchdog: %s took longer than %lld s\n", what,
                               static_cast<long long>(budget.count()));
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// Far above what any of these files may cost once refused (a few MiB), far
// below what decoding their promises took (gigabytes, minutes).
constexpr std::int64_t kPeakBudgetKiB = 256 * 1024;
constexpr std::chrono::seconds kTimeBudget{10};

QByteArray ThousandsOfScans()
{
    return ManyScansJpeg(1024, 1024, 5000);
}

QByteArray ScansOverABigPicture()
{
    return ManyScansJpeg(8192, 4096, 200);
}

struct HostileFile {
    const char* name;
    QByteArray (*bytes)();
};

const HostileFile kHostileFiles[] = {
    {"progressive_jpeg_65500", HugeProgressiveJpeg},
    {"jpeg_of_5000_scans", ThousandsOfScans},
    {"jpeg_of_200_scans_over_8192x4096", ScansOverABigPicture},
    {"jpeg_header_65500", HugeBaselineHeaderJpeg},
    {"bmp_header_8192", [] { return BmpHeaderOnly(8192, 8192); }},
    {"png_header_100000", [] { return PngHeaderOnly(100000, 100000); }},
};

class HostilePictureFile : public ::testing::TestWithParam<HostileFile> {
protected:
    PictureFiles m_files;
    CAnimatedPicture m_picture;
};

TEST_P(HostilePictureFile, IsRefusedAndLeavesNothingBehind)
{
    const std::string good =
        m_files.Save(TwoColourImage(48, 32, QColor(200, 30, 30), QColor(30, 30, 200)), "PNG", "good.png");
    ASSERT_EQ(m_picture.LoadScaled(good, 24, 16), 1);
    ASSERT_EQ(m_picture.DrawScaled(24, 16), 1);

    const std::string path = m_files.Write(GetParam().bytes(), GetParam().name);
    ResetPeakMemory();
    const std::int64_t before = ResidentKiB();
    {
        const Watchdog watchdog(GetParam().name, kTimeBudget);
        EXPECT_EQ(m_picture.Load(path), 0) << "its size must not reach the pixel inputs";
        EXPECT_FALSE(m_picture.KeepsFileBytes()) << "the bytes of a failed load are dropped";
        EXPECT_EQ(m_picture.LoadScaled(path, 350, 300), 0);
        EXPECT_EQ(m_picture.DrawScaled(350, 300), 0);
        EXPECT_EQ(m_picture.Draw(), 0);
        EXPECT_TRUE(m_picture.CanvasImage().isNull());
        m_picture.Unload();
    }
    EXPECT_LT(PeakResidentKiB() - before, kPeakBudgetKiB);

    ASSERT_EQ(m_picture.Load(good), 1) << "the control goes on working";
    EXPECT_EQ(m_picture.GetSize().cx, 48);
    EXPECT_FALSE(m_picture.KeepsFileBytes()) << "a shown picture keeps its file's name and identity, not its bytes";
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePictureFile, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixmetra::test
