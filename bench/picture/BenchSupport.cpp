#include "bench/picture/BenchSupport.h"

#include "tests/picture/support/GifWriter.h"

#include <QFile>
#include <QImage>

#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>

namespace pixmetra::bench {
namespace {

std::int64_t StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            return std::stoll(line.substr(key.size()));
        }
    }
    return -1;
}

}  // namespace

void ResetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::int64_t CurrentRssKiB()
{
    return StatusKiB("VmRSS");
}

std::int64_t PeakRssKiB()
{
    return StatusKiB("VmHWM");
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool WritePhotoJpeg(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::minstd_rand noise(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = static_cast<int>(noise() % 17) - 8;
            const int r = (x * 255 / width + grain) & 0xFF;
            const int g = (y * 255 / height + grain) & 0xFF;
            const int b = ((x + y) * 255 / (width + height) - grain) & 0xFF;
            line[x] = qRgb(r, g, b);
        }
    }
    return image.save(path, "JPEG", 90);
}

QByteArray AnimatedGif(int width, int height, int frames, int delay)
{
    test::GifLayout layout;
    layout.screenWidth = width;
    layout.screenHeight = height;
    layout.loopExtension = true;
    for (int i = 0; i < 64; ++i) {
        layout.palette.push_back(qRgb(i * 4, 255 - i * 4, (i * 37) & 0xFF));
    }
    for (int f = 0; f < frames; ++f) {
        test::GifFrameLayout frame = test::SolidFrame(0, 0, width, height, 0, delay, 1);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                frame.pixels[static_cast<std::size_t>(y * width + x)] =
                    static_cast<std::uint8_t>(((x + y) / 8 + f * 3) % 64);
            }
        }
        layout.frames.push_back(std::move(frame));
    }
    return test::WriteGif(layout);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace pixmetra::bench
