// Small files whose headers promise large pictures, through the real load,
// draw and unload: each is refused, the pixel size is never reported, and
// the picture shown before a refused file goes, as after any failed decode.
#include "picture/control/CAnimatedPicture.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/picture/support/PictureFiles.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace pixmetra::test {
namespace {

void AppendBig32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void AppendLittle(QByteArray& out, quint32 value, int size)
{
    for (int i = 0; i < size; ++i) {
        out += char((value >> (8 * i)) & 0xFF);
    }
}

// Resident and peak resident size of this process, from /proc.
std::int64_t StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(key) + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stoll(line.substr(prefix.size()));
        }
    }
    return -1;
}

void ResetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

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

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// File and info header of a 24-bit BMP of 8192 x 8192, and not one pixel.
QByteArray BmpHeaderOnly()
{
    QByteArray bmp("BM");
    AppendLittle(bmp, 54 + 8192u * 8192u * 3u, 4);  // file size as claimed
    AppendLittle(bmp, 0, 4);
    AppendLittle(bmp, 54, 4);  // pixels start right after the headers
    AppendLittle(bmp, 40, 4);
    AppendLittle(bmp, 8192, 4);
    AppendLittle(bmp, 8192, 4);
    AppendLittle(bmp, 1, 2);   // planes
    AppendLittle(bmp, 24, 2);  // bits a pixel
    for (int i = 0; i < 6; ++i) {
        AppendLittle(bmp, 0, 4);  // no compression, sizes and palette left to the reader
    }
    return bmp;
}

// Signature and image header of a 100000 x 100000 PNG, then its end.
QByteArray PngHeaderOnly()
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr("IHDR");
    AppendBig32(ihdr, 100000);
    AppendBig32(ihdr, 100000);
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    AppendBig32(png, 13);
    png += ihdr;
    AppendBig32(png, Crc32(ihdr));
    AppendBig32(png, 0);
    png += "IEND";
    AppendBig32(png, Crc32("IEND"));
    return png;
}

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
    {"bmp_header_8192", BmpHeaderOnly},
    {"png_header_100000", PngHeaderOnly},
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
    ResetPeakRss();
    const std::int64_t before = StatusKiB("VmRSS");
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
    EXPECT_LT(StatusKiB("VmHWM") - before, kPeakBudgetKiB);

    ASSERT_EQ(m_picture.Load(good), 1) << "the control goes on working";
    EXPECT_EQ(m_picture.GetSize().cx, 48);
    EXPECT_TRUE(m_picture.KeepsFileBytes());
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePictureFile, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixmetra::test
