#include "picture/control/CAnimatedPicture.h"

#include "picture/control/RunWithProgress.h"
#include "picture/decode/PictureLimits.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QString>

#include <algorithm>
#include <utility>

namespace pixmetra {

CAnimatedPicture::CAnimatedPicture(QWidget* parent) : QWidget(parent)
{
    connect(&m_player, &AnimationPlayer::CanvasChanged, this, &CAnimatedPicture::ShowChange, Qt::QueuedConnection);
}

CAnimatedPicture::~CAnimatedPicture()
{
    Unload();
}

int CAnimatedPicture::Load(const std::string& path)
{
    return LoadPicture(path, std::nullopt) ? 1 : 0;
}

int CAnimatedPicture::LoadScaled(const std::string& path, int width, int height)
{
    return LoadPicture(path, QSize(width, height)) ? 1 : 0;
}

LoadResult CAnimatedPicture::LoadPicture(const std::string& path, std::optional<QSize> displaySize)
{
    // A load waits for its decode with the window answering; a second one
    // asked for meanwhile is refused, and the picture stays as it was.
    if (m_bLoading) {
        return LoadFailed(LoadFailure::Busy);
    }
    LoadResult why;
    const std::unique_ptr<PictureFile> file = PictureFile::Open(QByteArray::fromStdString(path), &why);
    if (!file) {
        m_lastLoad = why;
        return m_lastLoad;  // nothing was opened: the previous picture stays
    }
    const PictureOrigin& origin = file->Origin();
    // After "Abbrechen" the form goes on to show what the load gave: that
    // next load of the same file is refused as well, not decoded again.
    const std::optional<PictureOrigin> cancelled = std::exchange(m_cancelledOrigin, std::nullopt);
    if (cancelled && cancelled->name == origin.name && cancelled->identity == origin.identity) {
        Unload();
        m_lastLoad = LoadFailed(LoadFailure::Cancelled);
        return m_lastLoad;
    }
    // Nothing shows at an empty size: no decode for it.
    if (displaySize && displaySize->isEmpty()) {
        Unload();
        m_lastLoad = LoadFailed(LoadFailure::NoCanvas);
        return m_lastLoad;
    }
    // The same file again (Load to learn the size, then LoadScaled): the
    // frames are decoded already, only the canvas is new.
    if (IsAnimation() && m_animationOrigin && m_animationOrigin->name == origin.name &&
        m_animationOrigin->identity == origin.identity) {
        m_lastLoad = ReshowAnimation(displaySize);
        return m_lastLoad;
    }
    m_lastLoad = LoadPrepared(displaySize, [&file](const PictureDisplay& display,
                                                   std::shared_ptr<DecodedPicture> previous, Operation* operation) {
        return PreparePicture(*file, display, std::move(previous), operation);
    });
    if (m_lastLoad && IsAnimation()) {
        m_animationOrigin = origin;
    }
    if (m_lastLoad.failure == LoadFailure::Cancelled) {
        m_cancelledOrigin = origin;
    }
    m_loadedFile = m_lastLoad ? std::optional<PictureOrigin>(origin) : std::nullopt;
    return m_lastLoad;
}

int CAnimatedPicture::LoadFromMemory(const QByteArray& data)
{
    return LoadFromMemoryAt(data, std::nullopt);
}

int CAnimatedPicture::LoadFromMemoryScaled(const QByteArray& data, int width, int height)
{
    return LoadFromMemoryAt(data, QSize(width, height));
}

int CAnimatedPicture::LoadFromMemoryAt(const QByteArray& data, std::optional<QSize> displaySize)
{
    if (m_bLoading) {
        return 0;
    }
    // The same bytes again: the frames are decoded already.
    if (IsAnimation() && data.constData() == m_baAnimationData.constData() && data.size() == m_baAnimationData.size()) {
        m_lastLoad = ReshowAnimation(displaySize);
        return m_lastLoad ? 1 : 0;
    }
    m_lastLoad = LoadPrepared(displaySize, [&data](const PictureDisplay& display,
                                                   std::shared_ptr<DecodedPicture> previous, Operation* operation) {
        return PreparePicture(data, display, std::move(previous), operation);
    });
    // Only a load that succeeded lends its frames to the next load of its bytes.
    if (m_lastLoad && IsAnimation()) {
        m_baAnimationData = data;
    }
    return m_lastLoad ? 1 : 0;
}

LoadResult CAnimatedPicture::LoadPrepared(std::optional<QSize> displaySize, const Preparation& prepare)
{
    // A still picture decoded from these same bytes may serve again.
    std::shared_ptr<DecodedPicture> previous = std::move(m_pPicture);
    Unload();
    // A still is drawn in device pixels, so decoded for them; an
    // animation's frames keep what the screen can show.
    PictureDisplay display;
    display.size = displaySize;
    display.pixelRatio = devicePixelRatioF();
    if (const QScreen* shownOn = screen()) {
        display.screen = shownOn->size();
    }
    PreparedPicture prepared;
    Operation operation;
    m_bLoading = true;
    RunWithProgress(
        this, ProgressShown{QString::fromUtf8(kLoadProgressText), m_loadProgressDelay, false},
        [&](Operation& running) { prepared = prepare(display, std::move(previous), &running); }, operation);
    m_bLoading = false;
    if (operation.Cancelled() && prepared.result) {
        prepared = PreparedPicture();  // "Abbrechen" came as the decode ended
        prepared.result = LoadFailed(LoadFailure::Cancelled);
    }
    LoadResult taken = TakePrepared(std::move(prepared));
    if (!taken) {
        Unload();
        return taken;
    }
    const QSize size = displaySize.value_or(QSize(m_nWidth, m_nHeight));
    if (!PrepareCanvas(size.width(), size.height())) {
        Unload();
        return LoadFailed(LoadFailure::NoCanvas);
    }
    return LoadResult();
}

LoadResult CAnimatedPicture::TakePrepared(PreparedPicture prepared)
{
    m_bIsGif = prepared.bIsGif;
    if (!prepared.result) {
        return prepared.result;
    }
    m_nWidth = prepared.natural.width();
    m_nHeight = prepared.natural.height();
    if (prepared.pStill) {
        m_pPicture = std::move(prepared.pStill);
        return LoadResult();
    }
    if (!m_player.SetFrames(std::move(prepared.frames), prepared.natural)) {
        return LoadFailed(LoadFailure::Busy);
    }
    return LoadResult();
}

LoadResult CAnimatedPicture::ReshowAnimation(std::optional<QSize> displaySize)
{
    Stop();
    ReleaseCanvas();
    update();
    const QSize size = displaySize.value_or(QSize(m_nWidth, m_nHeight));
    if (!PrepareCanvas(size.width(), size.height())) {
        m_baAnimationData.clear();
        m_animationOrigin.reset();
        return LoadFailed(LoadFailure::NoCanvas);
    }
    return LoadResult();
}

int CAnimatedPicture::LoadFrames(std::vector<PictureFrame> frames, int width, int height)
{
    Unload();
    for (const PictureFrame& frame : frames) {
        if (!frame.pPicture || frame.pPicture->Image().isNull()) {
            return 0;
        }
    }
    if (frames.empty() || !FitsCanvasLimit(width, height)) {
        return 0;
    }
    m_bIsGif = true;
    if (!m_player.SetFrames(std::move(frames), QSize(width, height))) {
        return 0;
    }
    m_nWidth = width;
    m_nHeight = height;
    return PrepareCanvas(width, height);
}

bool CAnimatedPicture::IsAnimation() const
{
    return m_bIsGif && m_player.Frames().size() > 1;
}

int CAnimatedPicture::PrepareCanvas(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return 0;
    }
    resize(width, height);
    m_szCanvas = QSize(width, height);
    // An animation's background is the colour of a button face; a canvas not
    // drawn on yet shows the colour of the dialog around it.
    m_crBackground = palette().color(QPalette::Button).rgb();
    m_crCanvasFill = palette().color(QPalette::Window);
    if (!m_player.SetCanvas(m_szCanvas, m_crCanvasFill, m_crBackground)) {
        return 0;
    }
    m_bCanvasReady = true;
    return 1;
}

bool CAnimatedPicture::EnsureCanvasPixels()
{
    if (!m_imgCanvas.isNull()) {
        return true;
    }
    // A still picture is drawn in the screen's own pixels, so that on a
    // high-density screen a photo stays sharp; the layout stays in logical pixels.
    const QSize pixels = m_szCanvas * devicePixelRatioF();
    if (!FitsCanvasLimit(pixels.width(), pixels.height())) {
        return false;
    }
    QImage canvas(pixels, QImage::Format_RGB32);
    if (canvas.isNull()) {
        return false;
    }
    canvas.fill(m_crCanvasFill);
    m_imgCanvas = std::move(canvas);
    return true;
}

int CAnimatedPicture::Draw()
{
    return DrawPicture(std::nullopt) == DrawResult::Drawn ? 1 : 0;
}

int CAnimatedPicture::DrawScaled(int width, int height)
{
    return DrawPicture(QSize(width, height)) == DrawResult::Drawn ? 1 : 0;
}

DrawResult CAnimatedPicture::DrawPicture(std::optional<QSize> asked)
{
    if (!m_bCanvasReady) {
        return DrawResult::Failed;
    }
    if (IsAnimation()) {
        // Frames are drawn at their own size and place whatever size is asked.
        return m_player.Start() ? DrawResult::AnimationStarted : DrawResult::Failed;
    }
    const QSize size = asked.value_or(QSize(m_nWidth, m_nHeight));
    if (!m_pPicture || size.isEmpty()) {
        return DrawResult::Failed;
    }
    if (!EnsureCanvasPixels()) {
        return DrawResult::Failed;
    }
    bool drawn = false;
    {
        QPainter painter(&m_imgCanvas);
        const qreal ratio = qreal(m_imgCanvas.width()) / m_szCanvas.width();
        drawn = m_pPicture->Draw(painter, QRect(QPoint(0, 0), size * ratio));
    }
    if (!drawn) {
        return DrawResult::Failed;
    }
    update();
    return DrawResult::Drawn;
}

void CAnimatedPicture::Unload()
{
    Stop();
    m_pPicture.reset();
    // Stop has joined the worker, so the player takes the call.
    if (!m_player.Clear()) {
        qWarning("picture control: the animation player kept its frames");
    }
    m_baAnimationData.clear();
    m_animationOrigin.reset();
    ReleaseCanvas();
    m_bIsGif = false;
    m_crBackground = kUnloadedBackground;
    update();  // the screen shows the control empty, not what it showed before
}

void CAnimatedPicture::ReleaseCanvas()
{
    m_imgCanvas = QImage();
    if (!m_player.ReleaseCanvas()) {
        qWarning("picture control: the animation player kept its canvas");
    }
    m_szCanvas = QSize();
    m_bCanvasReady = false;
}

void CAnimatedPicture::Stop()
{
    const bool wasPlaying = m_player.IsPlaying();
    m_player.Stop();
    if (wasPlaying) {
        // The worker's last steps may not have been handed over yet.
        update();
    }
}

void CAnimatedPicture::ShowChange(QRect area, quint64 run)
{
    // A change queued before the worker stopped belongs to a run that is over.
    if (!m_player.IsPlaying() || run != m_player.Run()) {
        return;
    }
    // The canvas is in logical pixels, as the widget is.
    update(area);
}

PictureSize CAnimatedPicture::GetSize() const
{
    return PictureSize{m_nWidth, m_nHeight};
}

QImage CAnimatedPicture::CanvasImage() const
{
    return IsAnimation() ? m_player.Canvas() : m_imgCanvas.copy();
}

void CAnimatedPicture::paintEvent(QPaintEvent* event)
{
    if (!m_bCanvasReady) {
        return;
    }
    QPainter painter(this);
    // An animation paints straight from the player's canvas, only the area
    // that needs it.
    if (IsAnimation() && m_player.Paint(painter, event->rect(), QRect(QPoint(0, 0), m_szCanvas))) {
        return;
    }
    if (m_imgCanvas.isNull()) {
        // Not drawn on yet: what a new canvas would show.
        painter.fillRect(event->rect() & QRect(QPoint(0, 0), m_szCanvas), m_crCanvasFill);
        return;
    }
    // The canvas covers the control: a still picture's device pixels one to
    // one, an animation's pixels (logical ones) each as a block.
    painter.drawImage(QRect(QPoint(0, 0), m_szCanvas), m_imgCanvas);
}

}  // namespace pixmetra
