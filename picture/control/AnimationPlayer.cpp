#include "picture/control/AnimationPlayer.h"

#include "picture/control/DecodedPicture.h"
#include "picture/decode/PictureLimits.h"

#include <QPainter>
#include <QtGlobal>

#include <system_error>

namespace pixmetra {
namespace {

QRect FrameRect(const PictureFrame& frame)
{
    return QRect(frame.nLeft, frame.nTop, frame.nWidth, frame.nHeight);
}

}  // namespace

std::chrono::milliseconds FrameDisplayTime(std::int32_t delay)
{
    if (delay < kShortDelayLimit) {
        return kShortDelayDisplayTime;
    }
    return std::chrono::milliseconds(std::int64_t{delay} * 10);
}

AnimationPlayer::AnimationPlayer() : m_stopEvent(std::make_shared<StopEvent>())
{
}

AnimationPlayer::~AnimationPlayer()
{
    Stop();
}

bool AnimationPlayer::SetFrames(std::vector<PictureFrame> frames, QSize screen)
{
    if (IsPlaying()) {
        return false;
    }
    m_script.frames = std::move(frames);
    m_script.screen = screen;
    return true;
}

bool AnimationPlayer::SetCanvas(QSize size, QColor fill, QRgb background)
{
    if (IsPlaying()) {
        return false;
    }
    m_script.canvasSize = size;
    m_script.canvasFill = fill;
    m_script.background = background;
    return true;
}

bool AnimationPlayer::ReleaseCanvas()
{
    if (IsPlaying()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_canvasLock);
        m_canvas = QImage();
    }
    m_worker = WorkerState();
    m_script.canvasSize = QSize();
    return true;
}

bool AnimationPlayer::Clear()
{
    if (!ReleaseCanvas()) {
        return false;
    }
    m_script = Script();
    return true;
}

bool AnimationPlayer::SetStopEvent(std::shared_ptr<StopEvent> event)
{
    if (IsPlaying() || !event) {
        return false;
    }
    m_stopEvent = std::move(event);
    return true;
}

bool AnimationPlayer::EnsureCanvas()
{
    std::lock_guard<std::mutex> lock(m_canvasLock);
    if (!m_canvas.isNull()) {
        return true;
    }
    const QSize size = m_script.canvasSize;
    if (size.isEmpty() || !FitsCanvasLimit(size.width(), size.height())) {
        return false;
    }
    QImage canvas(size, QImage::Format_RGB32);
    if (canvas.isNull()) {
        return false;
    }
    canvas.fill(m_script.canvasFill);
    m_canvas = std::move(canvas);
    return true;
}

bool AnimationPlayer::Start()
{
    if (IsPlaying() || m_script.frames.empty() || !EnsureCanvas()) {
        return false;
    }
    if (m_worker.nCurrentFrame >= m_script.frames.size()) {
        m_worker.nCurrentFrame = 0;
    }
    const std::uint64_t run = ++m_nRun;
    std::promise<void> ended;
    std::future<void> endedFuture = ended.get_future();
    try {
        m_thread = std::thread([this, run, ended = std::move(ended)]() mutable {
            AnimationThreadProc(this, run);
            ended.set_value();
        });
    } catch (const std::system_error&) {
        return false;  // nothing plays; the canvas keeps its fill
    }
    m_workerEnded = std::move(endedFuture);
    return true;
}

void AnimationPlayer::AnimationThreadProc(AnimationPlayer* player, std::uint64_t run)
{
    player->PlayFrames(run);
}

void AnimationPlayer::Stop()
{
    m_bExit = true;
    m_stopEvent->Set();
    if (m_thread.joinable()) {
        if (m_workerEnded.wait_for(kStopWait) == std::future_status::timeout) {
            qWarning("picture animation worker did not stop within %lld ms; still waiting",
                     static_cast<long long>(kStopWait.count()));
        }
        m_thread.join();
    }
    m_stopEvent->Reset();
    m_bExit = false;
}

QImage AnimationPlayer::Canvas() const
{
    std::lock_guard<std::mutex> lock(m_canvasLock);
    return m_canvas.copy();
}

void AnimationPlayer::PlayFrames(std::uint64_t run)
{
    DisposeFrame();
    while (!m_bExit) {
        const PictureFrame& frame = m_script.frames[m_worker.nCurrentFrame];
        if (DrawFrame(frame)) {
            HandOver(run);
        }
        if (m_bExit) {
            return;
        }
        m_stopEvent->WaitFor(FrameDisplayTime(frame.nDelay));
        if (m_bExit) {
            return;
        }
        DisposeFrame();
        if (++m_worker.nCurrentFrame == m_script.frames.size()) {
            m_worker.nCurrentFrame = 0;
            FillCanvas(QRect(QPoint(0, 0), m_script.screen));
        }
    }
}

bool AnimationPlayer::DrawFrame(const PictureFrame& frame)
{
    std::lock_guard<std::mutex> lock(m_canvasLock);
    if (frame.nDisposal == GifDisposal::RestorePrevious) {
        // Only what lies on the canvas: a frame may reach far beyond it.
        const QRect saved = FrameRect(frame) & m_canvas.rect();
        m_worker.saveArea = m_canvas.copy(saved);
        m_worker.saveAt = saved.topLeft();
    }
    if (!frame.pPicture || frame.pPicture->Image().isNull()) {
        return false;
    }
    QPainter painter(&m_canvas);
    // Source over: transparent pixels keep what the canvas shows.
    painter.drawImage(QPoint(frame.nLeft, frame.nTop), frame.pPicture->Image());
    return true;
}

void AnimationPlayer::DisposeFrame()
{
    const PictureFrame& frame = m_script.frames[m_worker.nCurrentFrame];
    if (frame.nDisposal == GifDisposal::RestoreBackground) {
        FillCanvas(FrameRect(frame));
    } else if (frame.nDisposal == GifDisposal::RestorePrevious) {
        std::lock_guard<std::mutex> lock(m_canvasLock);
        if (!m_worker.saveArea.isNull()) {
            QPainter painter(&m_canvas);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(m_worker.saveAt, m_worker.saveArea);
            m_worker.saveArea = QImage();
        }
    }
}

void AnimationPlayer::FillCanvas(const QRect& area)
{
    std::lock_guard<std::mutex> lock(m_canvasLock);
    QPainter painter(&m_canvas);
    painter.fillRect(area, QColor::fromRgb(m_script.background));
}

void AnimationPlayer::HandOver(std::uint64_t run)
{
    QImage finished;
    {
        std::lock_guard<std::mutex> lock(m_canvasLock);
        finished = m_canvas.copy();
    }
    // Queued to the widget's thread: the worker never touches the widget.
    emit CanvasReady(finished, run);
}

}  // namespace pixmetra
