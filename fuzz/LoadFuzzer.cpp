// Feeds arbitrary bytes through the picture control's whole load path, the
// way the window drives it: the natural load that learns the size, the
// scaled load and draw of "Bild wählen" at the size fitted into the preview
// box, one "Berechnen" at another size, a paint, and the unload of a mode
// change. Checks what must hold for any file: a load reports 1 or 0, a
// loaded picture has a size, and a refused one leaves nothing to draw.
// Then the same bytes as a file through its pixel source into the preview's
// shrink, cancelled at a point the input's last byte chooses: a cancelled
// read ends as cancelled, never with a half picture, and the source goes
// away cleanly whatever thread of its own it decodes on.
#include "fuzz/FuzzCheck.h"
#include "picture/control/CAnimatedPicture.h"
#include "picture/decode/HeifSource.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/PixelSource.h"
#include "picture/decode/ShrinkToCover.h"
#include "tests/picture/reliability/PreviewBoxFit.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

QApplication* g_app = nullptr;
pixmetra::CAnimatedPicture* g_picture = nullptr;
QByteArray g_path;  // the file the cancelled reads open

// Passes the rows on and cancels the operation once it has seen the chosen
// number of them (whole rows and pieces of scattered ones alike), or when
// it begins for a count of 0.
class CancellingConsumer : public pixmetra::RowConsumer {
public:
    CancellingConsumer(pixmetra::RowConsumer& next, pixmetra::Operation& operation, int after)
        : m_next(next), m_operation(operation), m_nLeft(after)
    {
    }
    bool Begin(const pixmetra::PictureFacts& facts, const pixmetra::RowShape& shape, pixmetra::LoadResult& why) override
    {
        Count();
        return m_next.Begin(facts, shape, why);
    }
    void Row(int y, const std::uint8_t* pixels) override
    {
        Count();
        m_next.Row(y, pixels);
    }
    void Pixels(int x, int y, const std::uint8_t* pixels, int count, int step) override
    {
        Count();
        m_next.Pixels(x, y, pixels, count, step);
    }
    bool End(pixmetra::LoadResult& why) override
    {
        m_bEnded = true;
        return m_next.End(why);
    }
    bool Ended() const { return m_bEnded; }
    bool CancelledIt() const { return m_nLeft < 0; }

private:
    void Count()
    {
        if (m_nLeft-- == 0)
            m_operation.Cancel();
    }
    pixmetra::RowConsumer& m_next;
    pixmetra::Operation& m_operation;
    int m_nLeft;
    bool m_bEnded = false;
};

bool WriteInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = open(g_path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    close(fd);
    return done == size;
}

// The input's last byte chooses the cancel: 255 never, otherwise after that
// many rows (0: as the consumer begins) or, for the sources that decode on
// a thread of their own, before the read starts.
void ReadCancelled(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || !WriteInput(data, size))
        return;
    const int choice = data[size - 1];
    pixmetra::LoadResult why;
    std::shared_ptr<const pixmetra::PictureFile> file = pixmetra::PictureFile::Open(g_path, &why);
    if (!file)
        return;
    std::unique_ptr<pixmetra::PixelSource> source = pixmetra::OpenPixelSource(file, why);
    if (!source) {
        CHECK(!why);
        return;
    }
    const QSize stored = source->Facts().stored;
    CHECK(stored.width() > 0 && stored.height() > 0);
    pixmetra::Operation operation;
    if (choice == 254)
        operation.Cancel();
    const QSize cover(std::min(stored.width(), 64), std::min(stored.height(), 64));
    pixmetra::ShrinkToCover shrink(cover);
    CancellingConsumer consumer(shrink, operation, choice >= 254 ? -1 : choice);
    pixmetra::RowRequest request;
    request.cover = cover;
    const pixmetra::LoadResult read = pixmetra::ReadPixels(*source, request, consumer, &operation);
    // Only a cancel ends a read as cancelled, and a cancelled read ends no
    // consumer; a read that succeeds has ended it.
    if (read.failure == pixmetra::LoadFailure::Cancelled) {
        CHECK(operation.Cancelled());
        CHECK(!consumer.Ended());
        CHECK(shrink.Take().image.isNull());
    }
    if (read)
        CHECK(consumer.Ended());
    source.reset();
    file.reset();
    // A cancelled HEIF decode finishes on its own thread; the next input
    // waits for it, as the window's next load does.
    CHECK(pixmetra::HeifSource::WaitUntilIdle(std::chrono::seconds(20)));
}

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
    g_path = QDir::temp().filePath(QStringLiteral("pixmetra-load-fuzzer-%1").arg(getpid())).toLocal8Bit();
    std::atexit([] { unlink(g_path.constData()); });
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
    ReadCancelled(data, size);
    return 0;
}
