// Plays an animation's frames on a canvas of its own, on a worker thread,
// and tells the widget by a queued signal which area of the canvas changed.
// The widget gives it frames and a canvas size while it is idle, starts and
// stops it, and paints from the canvas under its lock.
#pragma once

#include "picture/control/PictureFrame.h"
#include "picture/control/StopEvent.h"
#include "picture/gif/GifScanner.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QRect>
#include <QSize>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pixmetra {

// Frames whose delay is below this many hundredths (and -1, a frame without
// a graphic control extension) show for kShortDelayDisplayTime, as browsers
// show such frames.
constexpr std::int32_t kShortDelayLimit = 5;
constexpr std::chrono::milliseconds kShortDelayDisplayTime{100};

// How long Stop waits for the worker before it warns; it joins it anyway,
// since the worker still draws with the frames and the canvas.
constexpr std::chrono::milliseconds kStopWait{5000};

// The background colour of a control with no picture, before a load sets
// the button face.
constexpr QRgb kUnloadedBackground = qRgb(255, 255, 255);

// How long a frame with this delay (hundredths of a second) is shown.
std::chrono::milliseconds FrameDisplayTime(std::int32_t delay);

class AnimationPlayer : public QObject {
    Q_OBJECT

public:
    AnimationPlayer();
    ~AnimationPlayer() override;  // stops the worker

    // --- User-interface thread. What changes the frames, the canvas or the
    // event is refused while a worker runs: it returns false and changes
    // nothing, and the caller stops the worker first. ---

    // The frames and the logical screen whose area ends every cycle.
    [[nodiscard]] bool SetFrames(std::vector<PictureFrame> frames, QSize screen);
    const std::vector<PictureFrame>& Frames() const { return m_script.frames; }

    // The canvas has size pixels, filled with fill when first made (at the
    // first start); background is what disposal and cycle ends fill with.
    [[nodiscard]] bool SetCanvas(QSize size, QColor fill, QRgb background);

    // Drops the canvas and any save area; the next start begins at frame 0.
    [[nodiscard]] bool ReleaseCanvas();

    // Drops the frames as well.
    [[nodiscard]] bool Clear();

    // Replaces the event the worker waits on; false for no event.
    [[nodiscard]] bool SetStopEvent(std::shared_ptr<StopEvent> event);

    // Starts the worker; false when it cannot run (no frames, no canvas
    // memory, no thread) or one runs already.
    bool Start();

    // Ends the worker if one runs; harmless otherwise.
    void Stop();

    bool IsPlaying() const { return m_thread.joinable(); }

    // Serial of the latest start; canvases handed over by earlier runs are stale.
    std::uint64_t Run() const { return m_nRun; }

    // A copy of the canvas as it stands; null before the first start.
    QImage Canvas() const;

    // Draws the area (canvas pixels) of the canvas into target, which shows
    // the whole canvas; false while there is no canvas.
    bool Paint(QPainter& painter, const QRect& area, const QRect& target) const;

signals:
    // Emitted on the worker thread after each frame was drawn: area is what
    // changed on the canvas since the last signal, run the serial of the run
    // that drew it.
    void CanvasChanged(QRect area, quint64 run);

private:
    // Set by the user-interface thread only while no worker runs; read by it.
    struct Script {
        std::vector<PictureFrame> frames;
        QSize screen;
        QSize canvasSize;
        QColor canvasFill;
        QRgb background = kUnloadedBackground;
    };

    // The worker's own while it runs.
    struct WorkerState {
        std::size_t nCurrentFrame = 0;
        // The canvas under a frame before it was drawn, for disposal 3; made
        // once for the largest such frame, so that playing allocates nothing.
        std::vector<QRgb> saveArea;
        QRect saved;                      // where saveArea came from; empty when nothing is saved
        QRect changed;                    // drawn on since the last hand-over
        std::array<QRgb, 256> palette{};  // the frame's colours being drawn
    };

    static void AnimationThreadProc(AnimationPlayer* player, std::uint64_t run);
    void PlayFrames(std::uint64_t run);
    void DisposeFrame();
    bool DrawFrame(const PictureFrame& frame);
    void FillCanvas(const QRect& area);
    void HandOver(std::uint64_t run);
    bool EnsureCanvas();
    bool EnsureSaveArea();
    void CopyIndexed(const QImage& image, QPoint at, const QRect& onCanvas);

    Script m_script;
    WorkerState m_worker;

    // Drawn on by the worker; copied by the user-interface thread.
    mutable std::mutex m_canvasLock;
    QImage m_canvas;

    // Written by the user-interface thread, read by the worker.
    std::atomic<bool> m_bExit{false};
    std::shared_ptr<StopEvent> m_stopEvent;

    // The user-interface thread's.
    std::thread m_thread;
    std::future<void> m_workerEnded;
    std::uint64_t m_nRun = 0;
};

}  // namespace pixmetra
