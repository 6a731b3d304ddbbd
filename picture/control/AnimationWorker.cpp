// The animation worker: plays the frames on the canvas until Stop.
#include "picture/control/CAnimatedPicture.h"

#include <QMetaObject>
#include <QPainter>
#include <QtGlobal>

#include <system_error>

namespace pixmetra {
namespace {

constexpr std::chrono::milliseconds kStopWait{5000};

// Delays below 5 hundredths (and -1, no graphic control extension) show
// for 100 ms, as browsers do for such frames.
std::chrono::milliseconds FrameDisplayTime(std::int32_t delay)
{
    return std::chrono::milliseconds(delay < 5 ? 100 : std::int64_t{delay} * 10);
}

QRect FrameRect(const PictureFrame& frame)
{
    return QRect(frame.nLeft, frame.nTop, frame.nWidth, frame.nHeight);
}

}  // namespace

void CAnimatedPicture::SetStopEvent(std::shared_ptr<StopEvent> event)
{
    if (!IsPlaying() && event) {
        m_stopEvent = std::move(event);
    }
}

void CAnimatedPicture::StartAnimation()
{
    if (IsPlaying() || !EnsureCanvasPixels()) {
        return;
    }
    std::promise<void> ended;
    std::future<void> endedFuture = ended.get_future();
    try {
        m_thread = std::thread([this, ended = std::move(ended)]() mutable {
            AnimationThreadProc(this);
            ended.set_value();
        });
    } catch (const std::system_error&) {
        return;  // nothing plays; the canvas keeps its fill
    }
    m_workerEnded = std::move(endedFuture);
}

int CAnimatedPicture::AnimationThreadProc(CAnimatedPicture* control)
{
    control->PlayFrames();
    return 0;
}

void CAnimatedPicture::Stop()
{
    m_bExit = true;
    m_stopEvent->Set();
    if (m_thread.joinable()) {
        if (m_workerEnded.wait_for(kStopWait) == std::future_status::timeout) {
            qWarning("picture animation worker did not stop within 5 s; still waiting");
        }
        // Joined even past the wait: the worker draws with the frames and the canvas.
        m_thread.join();
    }
    m_stopEvent->Reset();
    m_bExit = false;
}

void CAnimatedPicture::PlayFrames()
{
    DisposeFrame();
    while (!m_bExit) {
        const PictureFrame& frame = m_frames[static_cast<std::size_t>(m_nCurrentFrame)];
        if (DrawFrame(frame)) {
            RequestRepaint();
        }
        if (m_bExit) {
            return;
        }
        m_stopEvent->WaitFor(FrameDisplayTime(frame.nDelay));
        if (m_bExit) {
            return;
        }
        DisposeFrame();
        if (++m_nCurrentFrame == static_cast<int>(m_frames.size())) {
            m_nCurrentFrame = 0;
            FillCanvas(QRect(0, 0, m_nWidth, m_nHeight));
        }
    }
}

bool CAnimatedPicture::DrawFrame(const PictureFrame& frame)
{
    const QRect area = FrameRect(frame);
    std::lock_guard<std::mutex> lock(m_canvasLock);
    if (frame.nDisposal == static_cast<int>(GifDisposal::RestorePrevious)) {
        m_saveArea = m_canvas.copy(area);
    }
    const QImage& image = frame.pPicture->Image();
    if (image.isNull()) {
        return false;
    }
    QPainter painter(&m_canvas);
    painter.drawImage(area, image);  // source over: transparent pixels keep the canvas
    return true;
}

void CAnimatedPicture::DisposeFrame()
{
    const PictureFrame& frame = m_frames[static_cast<std::size_t>(m_nCurrentFrame)];
    if (frame.nDisposal == static_cast<int>(GifDisposal::RestoreBackground)) {
        FillCanvas(FrameRect(frame));
    } else if (frame.nDisposal == static_cast<int>(GifDisposal::RestorePrevious)) {
        std::lock_guard<std::mutex> lock(m_canvasLock);
        if (!m_saveArea.isNull()) {
            QPainter painter(&m_canvas);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(FrameRect(frame).topLeft(), m_saveArea);
            m_saveArea = QImage();
        }
    }
}

void CAnimatedPicture::FillCanvas(const QRect& area)
{
    std::lock_guard<std::mutex> lock(m_canvasLock);
    QPainter painter(&m_canvas);
    painter.fillRect(area, QColor::fromRgb(m_crBackground));
}

void CAnimatedPicture::RequestRepaint()
{
    // A queued call to the widget's update() slot: posting is thread-safe, and
    // no call can reach a destroyed widget, because the destructor joins the
    // worker before QObject's destructor drops the calls still queued.
    QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
}

}  // namespace pixmetra
