/*
 * Composes animation frames one after another onto an RGB32 image, timing them with a stoppable
 * wait and undoing each as its disposal asks. The owner sets frames and canvas while idle, then
 * Start allocates the image and save area and launches the worker. The worker loops through draw,
 * hand over, wait and dispose, adding up what it touched in one rectangle that goes out with the
 * next signal. Script data is read without a lock because setters refuse while a worker runs;
 * canvas pixels are shared, so drawing, copying and painting take the canvas lock. Stop joins the
 * worker, after which setters work again.
 */
#include "picture/control/AnimationPlayer.h"

#include "picture/control/DecodedPicture.h"
#include "picture/decode/PictureLimits.h"

#include <QPainter>
#include <QtGlobal>

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace pixmetra {
namespace {

QRect FrameRect(const PictureFrame& frame)
{
    return QRect(frame.nLeft, frame.nTop, frame.nWidth, frame.nHeight);
}

}  // namespace

// Delays count hundredths of a second: 4, 0 and -1 give 100 ms, 5 gives 50 ms and 12 gives 120 ms.
std::chrono::milliseconds FrameDisplayTime(std::int32_t delay)
{
    if (delay < kShortDelayLimit) {
        return kShortDelayDisplayTime;
    }
    // Widened before multiplying, since a large 32-bit delay times 10 would overflow.
    return std::chrono::milliseconds(std::int64_t{delay} * 10);
}

AnimationPlayer::AnimationPlayer() : m_stopEvent(std::make_shared<StopEvent>())
{
}

AnimationPlayer::~AnimationPlayer()
{
    // The worker uses this object's members, and destroying a std::thread that is still joinable
    // terminates the program.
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

// Takes effect when the next canvas is made: EnsureCanvas keeps an existing one, so a new size or
// fill needs ReleaseCanvas first. The background applies from the next start.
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
    // Frame index, saved pixels and changed area all refer to the dropped canvas, so they go with
    // it.
    m_worker = WorkerState();
    // With an empty size EnsureCanvas fails, so Start is refused until SetCanvas is called again.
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
    // A null event is refused because Stop and the worker dereference m_stopEvent unchecked.
    if (IsPlaying() || !event) {
        return false;
    }
    m_stopEvent = std::move(event);
    return true;
}

bool AnimationPlayer::EnsureCanvas()
{
    std::lock_guard<std::mutex> lock(m_canvasLock);
    // A canvas from an earlier run is kept, so playing resumes on the picture it stopped at.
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

bool AnimationPlayer::EnsureSaveArea()
{
    std::size_t largest = 0;
    const QRect canvas(QPoint(0, 0), m_script.canvasSize);
    for (const PictureFrame& frame : m_script.frames) {
        if (frame.nDisposal == GifDisposal::RestorePrevious) {
            // Clipped as in DrawFrame: a 20x20 frame at (90,90) on a 100x100 canvas needs 10x10,
            // so 100 pixels.
            const QRect onCanvas = FrameRect(frame) & canvas;
            largest = std::max(largest, std::size_t(onCanvas.width()) * std::size_t(onCanvas.height()));
        }
    }
    if (m_worker.saveArea.size() >= largest) {
        return true;
    }
    try {
        m_worker.saveArea.resize(largest);
    } catch (const std::bad_alloc&) {
        // With the area emptied, DrawFrame's size check turns down the save instead of writing
        // past the end.
        m_worker.saveArea = std::vector<QRgb>();
        return false;  // frames with disposal 3 then restore nothing
    }
    return true;
}

bool AnimationPlayer::Start()
{
    if (IsPlaying() || m_script.frames.empty() || !EnsureCanvas()) {
        return false;
    }
    // The index survives Stop, and new frames may be fewer than the old ones; PlayFrames indexes
    // without a check.
    if (m_worker.nCurrentFrame >= m_script.frames.size()) {
        m_worker.nCurrentFrame = 0;
    }
    // The result is ignored on purpose: without a save area the animation still plays.
    EnsureSaveArea();
    // Captured by value, so signals still queued from this run keep its serial after a later start
    // raises m_nRun.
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
    // Raised before the event, so a worker woken from its wait finds the flag set and returns.
    m_bExit = true;
    m_stopEvent->Set();
    if (m_thread.joinable()) {
        if (m_workerEnded.wait_for(kStopWait) == std::future_status::timeout) {
            qWarning("picture animation worker did not stop within %lld ms; still waiting",
                     static_cast<long long>(kStopWait.count()));
        }
        m_thread.join();
    }
    // Event and flag are cleared only after the join; cleared earlier, the worker could miss the
    // request and play on.
    m_stopEvent->Reset();
    m_bExit = false;
}

QImage AnimationPlayer::Canvas() const
{
    std::lock_guard<std::mutex> lock(m_canvasLock);
    return m_canvas.copy();
}

bool AnimationPlayer::Paint(QPainter& painter, const QRect& area, const QRect& target) const
{
    std::lock_guard<std::mutex> lock(m_canvasLock);
    if (m_canvas.isNull()) {
        return false;
    }
    const QRect source = area & m_canvas.rect();
    // Nothing to draw still counts as painted, because false means there is no canvas.
    if (source.isEmpty()) {
        return true;
    }
    if (target.size() == m_canvas.size()) {
        painter.drawImage(source.topLeft() + target.topLeft(), m_canvas, source);
        return true;
    }
    // Scales the area along with the canvas: for a 100x50 canvas shown at 200x100, the area (10,5)
    // sized 20x10 lands at (20,10) sized 40x20.
    const qreal sx = qreal(target.width()) / m_canvas.width();
    const qreal sy = qreal(target.height()) / m_canvas.height();
    const QRectF shown(target.left() + source.left() * sx, target.top() + source.top() * sy, source.width() * sx,
                       source.height() * sy);
    painter.drawImage(shown, m_canvas, QRectF(source));
    return true;
}

void AnimationPlayer::PlayFrames(std::uint64_t run)
{
    // Stop leaves the current frame on the canvas undisposed, so a resumed run disposes it here
    // before drawing it again. Start has made sure that the index is valid.
    DisposeFrame();
    while (!m_bExit) {
        const PictureFrame& frame = m_script.frames[m_worker.nCurrentFrame];
        // A frame without an image sends no signal; what disposal changed stays in
        // m_worker.changed for the next hand-over.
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
            // After the last frame's own disposal the logical screen is cleared, so the next cycle
            // does not start on leftovers.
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
        const std::size_t pixels = std::size_t(saved.width()) * std::size_t(saved.height());
        if (saved.isEmpty() || pixels > m_worker.saveArea.size()) {
            m_worker.saved = QRect();
        } else {
            QRgb* to = m_worker.saveArea.data();
            // Rows are packed without gaps, stepping by the clipped width; DisposeFrame reads them
            // back with the same step.
            for (int y = saved.top(); y <= saved.bottom(); ++y, to += saved.width()) {
                const QRgb* from = reinterpret_cast<const QRgb*>(m_canvas.constScanLine(y)) + saved.left();
                std::copy_n(from, saved.width(), to);
            }
            m_worker.saved = saved;
        }
    }
    if (!frame.pPicture || frame.pPicture->Image().isNull()) {
        return false;
    }
    const QImage& image = frame.pPicture->Image();
    const QRect onCanvas = QRect(QPoint(frame.nLeft, frame.nTop), image.size()) & m_canvas.rect();
    // Still true, so that a disposal's pending change is handed over.
    if (onCanvas.isEmpty()) {
        return true;
    }
    if (image.format() == QImage::Format_Indexed8) {
        CopyIndexed(image, QPoint(frame.nLeft, frame.nTop), onCanvas);
    } else {
        QPainter painter(&m_canvas);
        // Source over: transparent pixels keep what the canvas shows.
        painter.drawImage(QPoint(frame.nLeft, frame.nTop), image);
    }
    m_worker.changed |= onCanvas;
    return true;
}

// A GIF frame's indexed pixels straight onto the canvas, as Qt draws them
// source over, without converting the whole frame to 32 bits first.
void AnimationPlayer::CopyIndexed(const QImage& image, QPoint at, const QRect& onCanvas)
{
    std::array<QRgb, 256>& palette = m_worker.palette;
    const int colours = std::min(image.colorCount(), 256);
    if (colours == 0) {
        for (int i = 0; i < 256; ++i) {
            palette[std::size_t(i)] = qRgb(i, i, i);
        }
    } else {
        for (int i = 0; i < colours; ++i) {
            palette[std::size_t(i)] = image.color(i);
        }
        // Indexes beyond the colour table take its last colour, so any byte value can be looked
        // up.
        std::fill(palette.begin() + colours, palette.end(), palette[std::size_t(colours - 1)]);
    }
    for (int y = onCanvas.top(); y <= onCanvas.bottom(); ++y) {
        // Canvas coordinates become image coordinates: with the frame at x = -5 and onCanvas
        // starting at 0, copying starts at image column 5.
        const std::uint8_t* from = image.constScanLine(y - at.y()) + (onCanvas.left() - at.x());
        QRgb* to = reinterpret_cast<QRgb*>(m_canvas.scanLine(y)) + onCanvas.left();
        for (int x = 0; x < onCanvas.width(); ++x) {
            const QRgb colour = palette[from[x]];
            const int alpha = qAlpha(colour);
            if (alpha == 255) {
                to[x] = colour;
            } else if (alpha != 0) {
                const QRgb under = to[x];
                const auto mix = [alpha](int over, int back) {
                    // Adding 127 rounds to nearest: alpha 128 with 200 over 100 gives (25600 +
                    // 12700 + 127) / 255 = 150.
                    return (over * alpha + back * (255 - alpha) + 127) / 255;
                };
                to[x] = qRgb(mix(qRed(colour), qRed(under)), mix(qGreen(colour), qGreen(under)),
                             mix(qBlue(colour), qBlue(under)));
            }
        }
    }
}

void AnimationPlayer::DisposeFrame()
{
    const PictureFrame& frame = m_script.frames[m_worker.nCurrentFrame];
    if (frame.nDisposal == GifDisposal::RestoreBackground) {
        FillCanvas(FrameRect(frame));
    } else if (frame.nDisposal == GifDisposal::RestorePrevious) {
        std::lock_guard<std::mutex> lock(m_canvasLock);
        // Taken out as it is used, so one save is restored at most once.
        const QRect saved = std::exchange(m_worker.saved, QRect());
        if (!saved.isEmpty()) {
            const QRgb* from = m_worker.saveArea.data();
            for (int y = saved.top(); y <= saved.bottom(); ++y, from += saved.width()) {
                std::copy_n(from, saved.width(), reinterpret_cast<QRgb*>(m_canvas.scanLine(y)) + saved.left());
            }
            m_worker.changed |= saved;
        }
    }
}

// Takes the lock itself, and std::mutex is not recursive, so callers must not hold it.
void AnimationPlayer::FillCanvas(const QRect& area)
{
    std::lock_guard<std::mutex> lock(m_canvasLock);
    const QRect filled = area & m_canvas.rect();
    if (filled.isEmpty()) {
        return;
    }
    const QRgb colour = m_script.background | 0xff000000u;
    for (int y = filled.top(); y <= filled.bottom(); ++y) {
        std::fill_n(reinterpret_cast<QRgb*>(m_canvas.scanLine(y)) + filled.left(), filled.width(), colour);
    }
    m_worker.changed |= filled;
}

// Sends and empties the changed area together, so a signal covers the previous frame's disposal as
// well as this frame's drawing.
void AnimationPlayer::HandOver(std::uint64_t run)
{
    // Queued to the widget's thread: the worker never touches the widget,
    // which paints the area from the canvas under the lock.
    emit CanvasChanged(std::exchange(m_worker.changed, QRect()), run);
}

}  // namespace pixmetra
