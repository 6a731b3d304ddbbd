// Animated GIFs: our control beside QMovie. Each measurement runs in a
// process of its own, so that one's memory does not hide in the other's.
//   picture_gif_bench                 all four, with a summary
//   picture_gif_bench play-control    play 400 x 300 at 10 fps for 10 s
//   picture_gif_bench play-qmovie     the same in a QLabel with QMovie
//   picture_gif_bench load-control    load a 200-frame GIF
//   picture_gif_bench load-qmovie     load it with QMovie::CacheAll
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

int LoadControl(const QString& gif)
{
    CAnimatedPicture picture;
    ResetPeakRss();
    const std::int64_t before = CurrentRssKiB();
    QElapsedTimer timer;
    timer.start();
    const int result = picture.Load(gif.toStdString());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("load-control ms=%.1f peak_rss_delta_MiB=%.1f result=%d\n", ms, double(PeakRssKiB() - before) / 1024.0,
                result);
    return result == 1 ? 0 : 1;
}

int LoadQMovie(const QString& gif)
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
    std::printf("load-qmovie ms=%.1f peak_rss_delta_MiB=%.1f frames=%d\n", ms, double(PeakRssKiB() - before) / 1024.0,
                frames);
    return frames > 0 ? 0 : 1;
}

int RunAll(const QString& self)
{
    int failures = 0;
    for (const char* mode : {"play-control", "play-qmovie", "load-control", "load-qmovie"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(self, {QString::fromLatin1(mode)});
        child.waitForFinished(-1);
        std::fputs(child.readAllStandardOutput().constData(), stdout);
        failures += child.exitCode() != 0 ? 1 : 0;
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
    if (argc < 2) {
        return RunAll(QCoreApplication::applicationFilePath());
    }
    QTemporaryDir dir;
    const char* mode = argv[1];
    const bool play = std::strncmp(mode, "play", 4) == 0;
    const QString gif = dir.filePath("animation.gif");
    if (!WriteFile(gif, play ? AnimatedGif(400, 300, 20, 10) : AnimatedGif(400, 300, 200, 10))) {
        return 1;
    }
    if (std::strcmp(mode, "play-control") == 0) {
        return PlayControl(gif);
    }
    if (std::strcmp(mode, "play-qmovie") == 0) {
        return PlayQMovie(gif);
    }
    if (std::strcmp(mode, "load-control") == 0) {
        return LoadControl(gif);
    }
    if (std::strcmp(mode, "load-qmovie") == 0) {
        return LoadQMovie(gif);
    }
    std::fprintf(stderr, "unknown mode %s\n", mode);
    return 2;
}
