#include "bench/picture/BenchSupport.h"

#include "tests/picture/support/GifWriter.h"

#include <QFile>
#include <QImage>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>

namespace pixmetra::bench {
namespace {

constexpr int kSkyColours = 192;
constexpr int kBallShades = 48;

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
    layout.compress = true;
    // A ramp of 192 colours for the sky, 48 shades for the ball, a few for the bar.
    for (int i = 0; i < kSkyColours; ++i) {
        layout.palette.push_back(qRgb(40 + i, 90 + i / 2, 255 - i / 3));
    }
    for (int i = 0; i < kBallShades; ++i) {
        layout.palette.push_back(qRgb(255 - i * 3, 60 + i * 2, 20));
    }
    for (int i = kSkyColours + kBallShades; i < 256; ++i) {
        layout.palette.push_back(qRgb(30, 30 + i - kSkyColours - kBallShades, 30));
    }
    std::minstd_rand grain(11);
    const double pi = 3.14159265358979323846;
    for (int f = 0; f < frames; ++f) {
        test::GifFrameLayout frame = test::SolidFrame(0, 0, width, height, 0, delay, 1);
        const double phase = 2.0 * pi * f / frames;
        const int ballX = width / 2 + static_cast<int>(std::lround(width / 3.0 * std::cos(phase)));
        const int ballY = height / 2 + static_cast<int>(std::lround(height / 4.0 * std::sin(2.0 * phase)));
        const int radius = height / 6;
        const int barLeft = (f * width / frames * 2) % width;
        const int barTop = height * 3 / 4;
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = frame.pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                int index = ((x + y) * (kSkyColours - 1) / (width + height) + f) % kSkyColours;
                const int dx = x - ballX;
                const int dy = y - ballY;
                const int d2 = dx * dx + dy * dy;
                if (d2 < radius * radius) {
                    index = kSkyColours + d2 * (kBallShades - 1) / (radius * radius);
                } else if (y >= barTop && y < barTop + height / 12 && (x - barLeft + width) % width < width / 5) {
                    index = kSkyColours + kBallShades + (x / 16) % (256 - kSkyColours - kBallShades);
                } else if (grain() % 8 == 0) {
                    index = (index + 1) % kSkyColours;  // dither of the sky
                }
                row[x] = static_cast<std::uint8_t>(index);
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
