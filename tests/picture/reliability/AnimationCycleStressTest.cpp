// Many cycles of load, draw, play, paint, stop, unload and destruction of
// the picture control with short random pauses, so that the worker is
// caught in every part of its frame loop. Meant for ThreadSanitizer; the
// seed is printed and PIXMETRA_STRESS_SEED replays a run.
#include "picture/control/CAnimatedPicture.h"
#include "tests/picture/reliability/PictureSamples.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

namespace pixmetra::test {
namespace {

using Clock = std::chrono::steady_clock;

// The variable is read as a decimal number, and text that strtoul can't parse gives seed 0, not a
// random one.
unsigned StressSeed()
{
    if (const char* seed = std::getenv("PIXMETRA_STRESS_SEED")) {
        return static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
    }
    return std::random_device{}();
}

// A count that atoi reads as zero or less skips the loop, so just the final destruction is timed.
int StressCycles()
{
    if (const char* cycles = std::getenv("PIXMETRA_STRESS_CYCLES")) {
        return std::atoi(cycles);
    }
    return 1500;
}

// Keeps the longest, total and number of timed calls in milliseconds. It has no lock, so it must
// stay on the test's own thread.
class StopTimer {
public:
    // Runs f at once on the calling thread. A fatal assertion inside f would return from f alone,
    // so the test puts its ASSERT lines after the call.
    template <typename F>
    void Time(F&& f)
    {
        const Clock::time_point start = Clock::now();
        f();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        m_longestMs = std::max(m_longestMs, ms);
        m_totalMs += ms;
        ++m_count;
    }
    double Longest() const { return m_longestMs; }
    double Mean() const { return m_count ? m_totalMs / m_count : 0.0; }
    int Count() const { return m_count; }

private:
    double m_longestMs = 0.0;
    double m_totalMs = 0.0;
    int m_count = 0;
};

TEST(AnimationCycleStress, LoadPlayStopUnloadAndDestroyWithRandomPauses)
{
    const unsigned seed = StressSeed();
    const int cycles = StressCycles();
    std::printf("animation stress: seed %u (PIXMETRA_STRESS_SEED), %d cycles\n", seed, cycles);
    // The engine's sequence is fixed by the standard, so a seed repeats the same choices and pause
    // lengths, though not the same thread timing. Adding or moving a draw changes what a known
    // seed does from there on.
    std::mt19937 random(seed);
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    const auto pause = [&] { std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000)); };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes = PlayingGif();
    const std::string path = dir.filePath("playing.gif").toStdString();
    {
        // The inner scope closes the file, which flushes Qt's write buffer before the first load
        // reads the path.
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    StopTimer stops;      // Stop on its own
    StopTimer teardowns;  // Unload and destruction, which stop first
    auto picture = std::make_unique<CAnimatedPicture>();
    picture->show();
    int played = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", cycle " << cycle);
        // Both sizes are drawn even when the load ignores them, because DrawScaled may use them
        // later. Separate statements also fix the order of the two draws.
        const int width = 20 + static_cast<int>(random() % 100);
        const int height = 20 + static_cast<int>(random() % 80);
        int loaded = 0;
        switch (random() % 4) {
        case 0: loaded = picture->Load(path); break;
        case 1: loaded = picture->LoadScaled(path, width, height); break;
        case 2: loaded = picture->LoadFromMemory(bytes); break;
        default: loaded = picture->LoadFromMemoryScaled(bytes, width, height); break;
        }
        ASSERT_EQ(loaded, 1);
        ASSERT_TRUE(picture->IsAnimation());
        // The previous cycle may have left its animation playing, so this also checks that loading
        // over it stopped the old worker.
        ASSERT_FALSE(picture->IsPlaying()) << "a load must not start the worker";

        // Gives one to three plays. Starting at 2, it plays in rounds 2, 1 and 0 and stops after
        // the first two, so the last play still runs when the switch below chooses its ending.
        for (int round = static_cast<int>(random() % 3); round >= 0; --round) {
            chance(50) ? picture->Draw() : picture->DrawScaled(width, height);
            ASSERT_TRUE(picture->IsPlaying());
            ++played;
            pause();
            if (chance(60)) {
                picture->repaint();  // the window's copy of the canvas, beside the worker
                QCoreApplication::processEvents();
            }
            if (chance(30)) {
                (void)picture->CanvasImage();
            }
            if (round > 0) {
                stops.Time([&] { picture->Stop(); });
                ASSERT_FALSE(picture->IsPlaying());
            }
        }

        switch (random() % 4) {
        case 0:
            stops.Time([&] { picture->Stop(); });
            ASSERT_FALSE(picture->IsPlaying());
            teardowns.Time([&] { picture->Unload(); });
            break;
        case 1: teardowns.Time([&] { picture->Unload(); }); break;
        case 2:
            // Destruction alone is timed; building and showing the new control stays outside the
            // measurement.
            teardowns.Time([&] { picture.reset(); });
            picture = std::make_unique<CAnimatedPicture>();
            picture->show();
            break;
        default: break;  // the next load stops it
        }
        if (picture->Frames().empty()) {
            ASSERT_FALSE(picture->IsPlaying());
            ASSERT_TRUE(picture->CanvasImage().isNull());
        }
    }
    // The last cycle may have ended without a stop, so this destruction can still meet a running
    // worker.
    teardowns.Time([&] { picture.reset(); });

    std::printf("animation stress: %d cycles, %d plays; Stop %d times, longest %.2f ms, mean %.3f ms; "
                "Unload or destruction %d times, longest %.2f ms\n",
                cycles, played, stops.Count(), stops.Longest(), stops.Mean(), teardowns.Count(), teardowns.Longest());
    // Stop never waits out a frame's delay (one frame shows for 10 s); it
    // waits at most for the render in progress.
    EXPECT_LT(stops.Longest(), 5000.0);
    // The longest time is tested because a mean over many calls would hide a single stall. The
    // limit is half of the 10 s frame delay.
    EXPECT_LT(teardowns.Longest(), 5000.0);
}

}  // namespace
}  // namespace pixmetra::test
