// Animated GIFs: our control beside QMovie. Each measurement runs in a
// process of its own, so that one's memory does not hide in the other's.
// The GIFs are LZW-compressed as real files are, full frames in 256 colours
// like a rendered animation: a dithered sky of drifting gradients, a shaded
// ball on a loop and a bar moving across.
//   picture_gif_bench                      all of them, with a summary
//   picture_gif_bench play-control         play 400 x 300 at 10 fps for 10 s
//   picture_gif_bench play-qmovie          the same in a QLabel with QMovie
//   picture_gif_bench load-control         load a 200-frame 480 x 360 GIF
//   picture_gif_bench load-qmovie          decode all its frames with QMovie::CacheAll
//   picture_gif_bench load-control-hd      load a 60-frame 1920 x 1080 GIF
//   picture_gif_bench load-qmovie-hd       the same with QMovie::CacheAll
//   picture_gif_bench load                 only the four loads, with their ratios
#include "bench/picture/BenchSupport.h"
#include "picture/control/CAnimatedPicture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMovie>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <map>
#include <sched.h>
#include <string>
#include <thread>

namespace pixmetra::bench {
namespace {

constexpr int kPlayMs = 10000;

// Counts the repaints that reach the screen.
class CountingPicture : public CAnimatedPicture {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        CAnimatedPicture::paintEvent(event);
    }
};

int PlayControl(const QString& gif)
{
    CountingPicture picture;
    if (picture.Load(gif.toStdString()) != 1) {
        return 1;
    }
    picture.show();
    const double cpu = ProcessCpuSeconds();
    picture.Draw();
    QTimer::singleShot(kPlayMs, qApp, &QCoreApplication::quit);
    qApp->exec();
    picture.Stop();
    std::printf("play-control cpu_s=%.3f paints=%d\n", ProcessCpuSeconds() - cpu, picture.paints);
    return 0;
}

int PlayQMovie(const QString& gif)
{
    QLabel label;
    QMovie movie(gif);
    label.setMovie(&movie);
    label.show();
    int frames = 0;
    QObject::connect(&movie, &QMovie::frameChanged, [&frames] { ++frames; });
    const double cpu = ProcessCpuSeconds();
    movie.start();
    QTimer::singleShot(kPlayMs, qApp, &QCoreApplication::quit);
    qApp->exec();
    movie.stop();
    std::printf("play-qmovie cpu_s=%.3f frames=%d\n", ProcessCpuSeconds() - cpu, frames);
    return 0;
}

int LoadControl(const QString& gif, const char* name)
{
    CAnimatedPicture picture;
    ResetPeakRss();
    const std::int64_t before = CurrentRssKiB();
    QElapsedTimer timer;
    timer.start();
    const int result = picture.Load(gif.toStdString());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%s ms=%.1f peak_rss_delta_MiB=%.1f result=%d\n", name, ms, double(PeakRssKiB() - before) / 1024.0,
                result);
    return result == 1 ? 0 : 1;
}

int LoadQMovie(const QString& gif, const char* name)
{
    QMovie movie;
    ResetPeakRss();
    const std::int64_t before = CurrentRssKiB();
    QElapsedTimer timer;
    timer.start();
    movie.setFileName(gif);
    movie.setCacheMode(QMovie::CacheAll);
    const int frames = movie.frameCount();
    for (int i = 0; i < frames; ++i) {
        movie.jumpToNextFrame();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%s ms=%.1f peak_rss_delta_MiB=%.1f frames=%d\n", name, ms, double(PeakRssKiB() - before) / 1024.0,
                frames);
    return frames > 0 ? 0 : 1;
}

struct LoadFigures {
    double ms = 0;
    double mib = 0;
};

// Reads "ms=" and "peak_rss_delta_MiB=" from a load line.
LoadFigures ParseLoad(const QByteArray& line)
{
    LoadFigures figures;
    for (const QByteArray& field : line.trimmed().split(' ')) {
        if (field.startsWith("ms=")) {
            figures.ms = field.mid(3).toDouble();
        } else if (field.startsWith("peak_rss_delta_MiB=")) {
            figures.mib = field.mid(19).toDouble();
        }
    }
    return figures;
}

int CoresAvailable()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    return sched_getaffinity(0, sizeof(cpus), &cpus) == 0 ? CPU_COUNT(&cpus)
                                                          : static_cast<int>(std::thread::hardware_concurrency());
}

int RunAll(const QString& self, bool play)
{
    std::printf("cores=%d\n", CoresAvailable());
    std::vector<const char*> modes = {"load-control", "load-qmovie", "load-control-hd", "load-qmovie-hd"};
    if (play) {
        modes.insert(modes.begin(), {"play-control", "play-qmovie"});
    }
    int failures = 0;
    std::map<std::string, LoadFigures> loads;
    for (const char* mode : modes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(self, {QString::fromLatin1(mode)});
        child.waitForFinished(-1);
        const QByteArray out = child.readAllStandardOutput();
        std::fputs(out.constData(), stdout);
        loads[mode] = ParseLoad(out);
        failures += child.exitCode() != 0 ? 1 : 0;
    }
    for (const char* size : {"", "-hd"}) {
        const LoadFigures ours = loads[std::string("load-control") + size];
        const LoadFigures qmovie = loads[std::string("load-qmovie") + size];
        if (qmovie.ms > 0 && qmovie.mib > 0) {
            std::printf("load%s vs QMovie CacheAll: time %.2fx, peak memory %.2fx\n", size, ours.ms / qmovie.ms,
                        ours.mib / qmovie.mib);
        }
    }
    return failures;
}

}  // namespace
}  // namespace pixmetra::bench

int main(int argc, char** argv)
{
    using namespace pixmetra::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (argc < 2 || std::strcmp(argv[1], "load") == 0) {
        return RunAll(QCoreApplication::applicationFilePath(), argc < 2);
    }
    QTemporaryDir dir;
    std::string mode = argv[1];
    const bool play = mode.compare(0, 4, "play") == 0;
    const bool hd = mode.size() > 3 && mode.compare(mode.size() - 3, 3, "-hd") == 0;
    if (hd) {
        mode.resize(mode.size() - 3);
    }
    const QString gif = dir.filePath("animation.gif");
    if (!WriteFile(gif, play ? AnimatedGif(400, 300, 20, 10)
                             : (hd ? AnimatedGif(1920, 1080, 60, 10) : AnimatedGif(480, 360, 200, 10)))) {
        return 1;
    }
    if (mode == "play-control") {
        return PlayControl(gif);
    }
    if (mode == "play-qmovie") {
        return PlayQMovie(gif);
    }
    if (mode == "load-control") {
        return LoadControl(gif, argv[1]);
    }
    if (mode == "load-qmovie") {
        return LoadQMovie(gif, argv[1]);
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
