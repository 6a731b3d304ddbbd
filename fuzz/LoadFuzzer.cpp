// Feeds arbitrary bytes through the picture control's whole load path, the
// way the window drives it: the natural load that learns the size, the
// scaled load and draw of "Bild wählen" at the size fitted into the preview
// box, one "Berechnen" at another size, a paint, and the unload of a mode
// change. Checks what must hold for any file: a load reports 1 or 0, a
// loaded picture has a size, and a refused one leaves nothing to draw.
#include "fuzz/FuzzCheck.h"
#include "picture/control/CAnimatedPicture.h"
#include "tests/picture/reliability/PreviewBoxFit.h"

#include <QApplication>
#include <QByteArray>
#include <QPixmap>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QApplication* g_app = nullptr;
pixmetra::CAnimatedPicture* g_picture = nullptr;

void ShowScaled(pixmetra::CAnimatedPicture& picture, const QByteArray& bytes, QSize size)
{
    const int loaded = picture.LoadFromMemoryScaled(bytes, size.width(), size.height());
    CHECK(loaded == 0 || loaded == 1);
    if (loaded == 0) {
        CHECK(picture.DrawScaled(size.width(), size.height()) == 0);
        CHECK(!picture.IsPlaying());
        return;
    }
    const int drawn = picture.DrawScaled(size.width(), size.height());
    CHECK(drawn == 0 || drawn == 1);
    CHECK(drawn == 0 || !picture.IsAnimation());
    picture.grab();  // paints from the canvas while a worker may draw on it
}

// The image readers warn about every damaged file; at hundreds of inputs a
// second that is noise, and a fatal message still aborts after the handler.
void DropMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(DropMessages);
    g_app = new QApplication(*argc, *argv);
    // Never shown, as the real window's loads resize it before it repaints:
    // grab() paints it without a window of the natural size.
    g_picture = new pixmetra::CAnimatedPicture;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pixmetra::CAnimatedPicture& picture = *g_picture;
    // One array for both loads, as the file reader hands out its cached bytes.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const int loaded = picture.LoadFromMemory(bytes);
    CHECK(loaded == 0 || loaded == 1);
    QSize fit(0, 0);
    if (loaded == 1) {
        const pixmetra::PictureSize natural = picture.GetSize();
        CHECK(natural.cx > 0 && natural.cy > 0);
        CHECK(picture.size() == QSize(natural.cx, natural.cy));
        fit = pixmetra::test::FitIntoPreviewBox(natural.cx, natural.cy);
    } else {
        // Frames decoded before a canvas failure may stay until the next
        // unload, but nothing is drawn and nothing plays.
        CHECK(picture.Draw() == 0);
        CHECK(!picture.IsPlaying());
    }
    ShowScaled(picture, bytes, fit);
    ShowScaled(picture, bytes, QSize(fit.width() * 3 / 4, fit.height() * 3 / 4));
    picture.Unload();
    CHECK(!picture.IsPlaying());
    CHECK(picture.Frames().empty());
    CHECK(picture.CanvasImage().isNull());
    return 0;
}
