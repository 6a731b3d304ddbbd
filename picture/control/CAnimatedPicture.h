// The picture control: loads still pictures and GIFs, draws a still picture
// on an off-screen canvas at the display size, and has its animation player
// play animated GIFs. Every operation runs on the user-interface thread; the
// widget only paints what it drew or what the player handed over.
#pragma once

#include "picture/PictureControl.h"
#include "picture/control/AnimationPlayer.h"
#include "picture/control/DecodedPicture.h"
#include "picture/control/PicturePreparation.h"
#include "picture/control/RunWithProgress.h"
#include "picture/control/StopEvent.h"
#include "picture/decode/LoadResult.h"
#include "picture/decode/PictureFile.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pixmetra {

class CAnimatedPicture : public QWidget, public PictureControl {
    Q_OBJECT

public:
    explicit CAnimatedPicture(QWidget* parent = nullptr);
    ~CAnimatedPicture() override;

    int Load(const std::string& path) override;
    int LoadScaled(const std::string& path, int width, int height) override;
    int Draw() override;
    int DrawScaled(int width, int height) override;
    void Unload() override;
    PictureSize GetSize() const override;
    void Stop() override;

    // Load and LoadScaled with the reason of a failure; with no display
    // size the picture shows at its natural size. The path is the file
    // system's name of the file, bytes as QFile::encodeName gives them.
    LoadResult LoadPicture(const std::string& path, std::optional<QSize> displaySize);

    // How long a load runs before its progress dialog shows.
    void SetLoadProgressDelay(std::chrono::milliseconds delay) { m_loadProgressDelay = delay; }

    // What the last load came to.
    const LoadResult& LastLoad() const { return m_lastLoad; }

    // Draw and DrawScaled, telling a failed draw from a started animation;
    // with no size at the natural size.
    DrawResult DrawPicture(std::optional<QSize> size);

    // Loads from the bytes of a whole file.
    int LoadFromMemory(const QByteArray& data);
    int LoadFromMemoryScaled(const QByteArray& data, int width, int height);

    // Takes frames decoded elsewhere as an animation on a logical screen of
    // width x height, as a GIF load leaves them; lets tests drive the worker
    // with frames they build.
    int LoadFrames(std::vector<PictureFrame> frames, int width, int height);

    bool IsAnimation() const;
    const std::vector<PictureFrame>& Frames() const { return m_player.Frames(); }
    bool IsPlaying() const { return m_player.IsPlaying(); }
    // True when it keeps a file's bytes: only a load from memory does.
    bool KeepsFileBytes() const { return !m_baAnimationData.isEmpty() || (m_pPicture && m_pPicture->KeepsFileBytes()); }
    std::shared_ptr<const DecodedPicture> StillPicture() const { return m_pPicture; }
    // The file of the last load that succeeded, which version of it; none
    // after a load from memory or a failed one.
    const std::optional<PictureOrigin>& LoadedFile() const { return m_loadedFile; }

    // A copy of the canvas as it stands (the player's while it animates);
    // null while it has no pixels.
    QImage CanvasImage() const;
    QRgb BackgroundColor() const { return m_crBackground; }
    QColor CanvasFill() const { return m_crCanvasFill; }

    // Replaces the event the worker waits on; false, changing nothing,
    // while a worker runs.
    bool SetStopEvent(std::shared_ptr<StopEvent> event) { return m_player.SetStopEvent(std::move(event)); }

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void ShowChange(QRect area, quint64 run);

private:
    using Preparation =
        std::function<PreparedPicture(const PictureDisplay&, std::shared_ptr<DecodedPicture>, Operation*)>;
    int LoadFromMemoryAt(const QByteArray& data, std::optional<QSize> displaySize);
    LoadResult LoadPrepared(std::optional<QSize> displaySize, const Preparation& prepare);
    LoadResult ReshowAnimation(std::optional<QSize> displaySize);
    LoadResult TakePrepared(PreparedPicture prepared);
    void ReleaseCanvas();  // the worker must have stopped
    int PrepareCanvas(int width, int height);
    bool EnsureCanvasPixels();

    int m_nWidth = 0;  // natural size, also while shown at another size
    int m_nHeight = 0;
    QRgb m_crBackground = kUnloadedBackground;
    bool m_bIsGif = false;
    bool m_bCanvasReady = false;
    bool m_bLoading = false;  // a load runs; the window answers meanwhile
    std::chrono::milliseconds m_loadProgressDelay = kLoadProgressDelay;

    // The canvas has the display size in logical pixels (a still picture's
    // canvas holds the screen's device pixels); its pixels are made when first
    // drawn on, so a Load that only learns a photo's size costs no canvas memory.
    QSize m_szCanvas;
    QColor m_crCanvasFill;
    QImage m_imgCanvas;  // what a still picture paints; an animation paints the player's canvas

    std::shared_ptr<DecodedPicture> m_pPicture;  // the still picture
    // What the player's frames were decoded from: bytes given in memory, or
    // a file, of which only its name and identity are kept.
    QByteArray m_baAnimationData;
    std::optional<PictureOrigin> m_animationOrigin;
    std::optional<PictureOrigin> m_loadedFile;
    std::optional<PictureOrigin> m_cancelledOrigin;  // the file whose load "Abbrechen" ended
    LoadResult m_lastLoad;
    AnimationPlayer m_player;  // the frames, their canvas and the worker
};

}  // namespace pixmetra
