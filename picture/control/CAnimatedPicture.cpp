#include "picture/control/CAnimatedPicture.h"

#include "picture/control/PictureLimits.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QString>

#include <algorithm>

namespace pixmetra {

CAnimatedPicture::CAnimatedPicture(QWidget* parent) : QWidget(parent)
{
    connect(&m_player, &AnimationPlayer::CanvasReady, this, &CAnimatedPicture::ShowCanvas, Qt::QueuedConnection);
}

CAnimatedPicture::~CAnimatedPicture()
{
    Unload();
}

int CAnimatedPicture::Load(const std::string& path)
{
    return LoadFile(path, std::nullopt);
}

int CAnimatedPicture::LoadScaled(const std::string& path, int width, int height)
{
    return LoadFile(path, QSize(width, height));
}

int CAnimatedPicture::LoadFile(const std::string& path, std::optional<QSize> displaySize)
{
    const std::optional<QByteArray> data = m_reader.Read(QString::fromStdString(path));
    if (!data) {
        return 0;  // nothing was read: the previous picture stays
    }
    const int loaded = LoadData(*data, displaySize);
    if (!loaded) {
        m_reader.Forget();  // bytes that give no picture are not kept
    }
    return loaded;
}

int CAnimatedPicture::LoadFromMemory(const QByteArray& data)
{
    return LoadData(data, std::nullopt);
}

int CAnimatedPicture::LoadFromMemoryScaled(const QByteArray& data, int width, int height)
{
    return LoadData(data, QSize(width, height));
}

int CAnimatedPicture::LoadData(const QByteArray& data, std::optional<QSize> displaySize)
{
    // The same bytes again (Load to learn the size, then LoadScaled of the
    // same file): the frames are decoded already, only the canvas is new.
    if (IsAnimation() && data.constData() == m_animationData.constData() && data.size() == m_animationData.size()) {
        return ReshowAnimation(displaySize);
    }
    // A still picture decoded from these same bytes may serve again.
    std::shared_ptr<DecodedPicture> previous = std::move(m_pPicture);
    Unload();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    const auto head = static_cast<std::uint32_t>(std::min<qsizetype>(data.size(), GifScanner::kHeaderLength));
    const int loaded = GifScanner::IsGif(bytes, head) ? LoadGif(data, displaySize, std::move(previous))
                                                      : LoadStill(data, displaySize, std::move(previous));
    if (!loaded) {
        Unload();
        return 0;
    }
    const QSize size = displaySize.value_or(QSize(m_nWidth, m_nHeight));
    const int prepared = PrepareCanvas(size.width(), size.height());
    // Only a load that succeeded lends its frames to the next load of its bytes.
    if (prepared && IsAnimation()) {
        m_animationData = data;
    }
    return prepared;
}

int CAnimatedPicture::ReshowAnimation(std::optional<QSize> displaySize)
{
    Stop();
    ReleaseCanvas();
    update();
    const QSize size = displaySize.value_or(QSize(m_nWidth, m_nHeight));
    const int prepared = PrepareCanvas(size.width(), size.height());
    if (!prepared) {
        m_animationData.clear();
    }
    return prepared;
}

int CAnimatedPicture::LoadStill(const QByteArray& data, std::optional<QSize> displaySize,
                                std::shared_ptr<DecodedPicture> previous)
{
    // Drawn in device pixels, so decoded for them.
    const qreal pixelRatio = devicePixelRatioF();
    if (!previous || !previous->Serves(data, displaySize, pixelRatio)) {
        previous.reset();  // released before the new decode needs its memory
        previous = DecodedPicture::FromData(data, displaySize, pixelRatio);
    }
    m_pPicture = std::move(previous);
    if (!m_pPicture) {
        return 0;
    }
    // The natural size is the decoded pixel size, not a size derived from the
    // file's resolution: pixels are what the print calculation counts.
    m_nWidth = m_pPicture->Size().width();
    m_nHeight = m_pPicture->Size().height();
    return 1;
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
    m_canvasSize = QSize(width, height);
    // An animation's background is the colour of a button face; a canvas not
    // drawn on yet shows the colour of the dialog around it.
    m_crBackground = palette().color(QPalette::Button).rgb();
    m_canvasFill = palette().color(QPalette::Window);
    if (!m_player.SetCanvas(m_canvasSize, m_canvasFill, m_crBackground)) {
        return 0;
    }
    m_bCanvasReady = true;
    return 1;
}

bool CAnimatedPicture::EnsureCanvasPixels()
{
    if (!m_canvas.isNull()) {
        return true;
    }
    // A still picture is drawn in the screen's own pixels, so that on a
    // high-density screen a photo stays sharp; the layout stays in logical pixels.
    const QSize pixels = m_canvasSize * devicePixelRatioF();
    if (!FitsCanvasLimit(pixels.width(), pixels.height())) {
        return false;
    }
    QImage canvas(pixels, QImage::Format_RGB32);
    if (canvas.isNull()) {
        return false;
    }
    canvas.fill(m_canvasFill);
    m_canvas = std::move(canvas);
    return true;
}

int CAnimatedPicture::Draw()
{
    return DrawAt(QSize(m_nWidth, m_nHeight));
}

int CAnimatedPicture::DrawScaled(int width, int height)
{
    return DrawAt(QSize(width, height));
}

int CAnimatedPicture::DrawAt(const QSize& size)
{
    if (!m_bCanvasReady) {
        return 0;
    }
    if (IsAnimation()) {
        // Frames are drawn at their own size and place whatever size is asked.
        m_player.Start();
        return 0;
    }
    if (!m_pPicture || size.isEmpty()) {
        return 0;
    }
    if (!EnsureCanvasPixels()) {
        return 0;
    }
    bool drawn = false;
    {
        QPainter painter(&m_canvas);
        const qreal ratio = qreal(m_canvas.width()) / m_canvasSize.width();
        drawn = m_pPicture->Draw(painter, QRect(QPoint(0, 0), size * ratio));
    }
    if (!drawn) {
        return 0;
    }
    update();
    return 1;
}

void CAnimatedPicture::Unload()
{
    Stop();
    m_pPicture.reset();
    // Stop has joined the worker, so the player takes the call.
    if (!m_player.Clear()) {
        qWarning("picture control: the animation player kept its frames");
    }
    m_animationData.clear();
    ReleaseCanvas();
    m_scanner.Clear();
    m_bIsGif = false;
    m_crBackground = kUnloadedBackground;
    update();  // the screen shows the control empty, not what it showed before
}

void CAnimatedPicture::ReleaseCanvas()
{
    m_canvas = QImage();
    if (!m_player.ReleaseCanvas()) {
        qWarning("picture control: the animation player kept its canvas");
    }
    m_canvasSize = QSize();
    m_bCanvasReady = false;
}

void CAnimatedPicture::Stop()
{
    const bool wasPlaying = m_player.IsPlaying();
    m_player.Stop();
    if (wasPlaying) {
        // The worker's last steps may not have been handed over yet.
        m_canvas = m_player.Canvas();
    }
}

void CAnimatedPicture::ShowCanvas(const QImage& canvas, quint64 run)
{
    // A canvas queued before the worker stopped belongs to a run that is over.
    if (!m_player.IsPlaying() || run != m_player.Run()) {
        return;
    }
    m_canvas = canvas;
    update();
}

PictureSize CAnimatedPicture::GetSize() const
{
    return PictureSize{m_nWidth, m_nHeight};
}

QImage CAnimatedPicture::CanvasImage() const
{
    return IsAnimation() ? m_player.Canvas() : m_canvas.copy();
}

void CAnimatedPicture::paintEvent(QPaintEvent* event)
{
    if (!m_bCanvasReady) {
        return;
    }
    QPainter painter(this);
    if (m_canvas.isNull()) {
        // Not drawn on yet: what a new canvas would show.
        painter.fillRect(event->rect() & QRect(QPoint(0, 0), m_canvasSize), m_canvasFill);
        return;
    }
    // The canvas covers the control: a still picture's device pixels one to
    // one, an animation's pixels (logical ones) each as a block.
    painter.drawImage(QRect(QPoint(0, 0), m_canvasSize), m_canvas);
}

}  // namespace pixmetra
