// The HEIF reader: the facts it tells, the rows it gives against libheif's
// own decode, the clean aperture the window and the command line both cut
// by, and a cancel that returns at once while libheif finishes on its own.
#include "picture/control/CAnimatedPicture.h"
#include "picture/decode/HeifDecoder.h"
#include "picture/decode/HeifSource.h"
#include "picture/decode/PrintDecode.h"
#include "picture/header/ImageHeader.h"
#include "tests/picture/support/HeifFixtures.h"
#include "tests/picture/support/PhotoLikeness.h"
#include "tests/picture/support/PictureFiles.h"

#include <QApplication>
#include <QPainter>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace pixmetra::test {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps every row it gets, as RGBA, or when keep is false only the one
// row watched.
class KeptRows : public RowConsumer {
public:
    explicit KeptRows(bool keepAll = true, int watchedRow = -1) : keep(keepAll), watch(watchedRow) {}

    bool Begin(const PictureFacts& facts, const RowShape& shape, LoadResult&) override
    {
        begun = true;
        alpha = facts.alpha;
        layout = shape.layout;
        width = shape.size.width();
        if (!keep)
            return true;
        image = QImage(shape.size, QImage::Format_RGBA8888);
        image.fill(Qt::black);
        return !image.isNull();
    }
    void Row(int y, const std::uint8_t* pixels) override
    {
        ++rows;
        if (y == watch)
            watched = QImage(pixels, width, 1, QImage::Format_RGBA8888).copy();
        if (keep)
            std::memcpy(image.scanLine(y), pixels, std::size_t(image.width()) * 4);
    }
    void Pixels(int, int, const std::uint8_t*, int, int) override { ADD_FAILURE() << "rows come whole"; }
    bool End(LoadResult&) override
    {
        ended = true;
        return true;
    }

    bool keep;
    int watch;
    int width = 0;
    QImage watched;
    bool begun = false;
    bool ended = false;
    bool alpha = false;
    RowLayout layout = RowLayout::Bgra;
    int rows = 0;
    QImage image;
};

std::shared_ptr<const PictureFile> Opened(const std::string& path)
{
    LoadResult why;
    std::shared_ptr<const PictureFile> file = PictureFile::Open(QByteArray::fromStdString(path), &why);
    EXPECT_TRUE(file) << why.reason;
    return file;
}

std::unique_ptr<HeifSource> SourceOf(const std::string& path)
{
    LoadResult why;
    std::unique_ptr<HeifSource> source = HeifSource::Open(Opened(path), why);
    EXPECT_TRUE(source) << why.reason;
    return source;
}

// A picture of 1600 x 1200 whose clean aperture of 1500 x 1000, its
// centre 20 pixels right and 30 up of the picture's, is green, and
// everything the aperture cuts away blue.
constexpr int kCutLeft = 50 + 20;
constexpr int kCutTop = 100 - 30;
const QColor kKept(40, 200, 40);
const QColor kCut(30, 30, 220);

// quarterTurns: anticlockwise, after the cut.
QByteArray CroppedHeic(int quarterTurns = 0)
{
    QImage framed(1600, 1200, QImage::Format_RGB32);
    framed.fill(kCut);
    QPainter(&framed).fillRect(kCutLeft, kCutTop, 1500, 1000, kKept);
    const QByteArray heic = EncodeHeic(framed);
    return WithCleanAperture(quarterTurns != 0 ? WithTurn(heic, quarterTurns) : heic, 1500, 1000, 20, -30);
}

QImage WithAlpha()
{
    QImage image = TwoColourImage(64, 48, Qt::red, Qt::blue).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 24; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 64; ++x)
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 0);
    }
    return image;
}

struct FactsCase {
    const char* name;
    std::function<QByteArray()> bytes;
    QSize stored;
    bool alpha;
};

class HeifFacts : public testing::TestWithParam<FactsCase> {};

// The size after the file's own transformations, as the header reader
// counts it, orientation 1, and the rows libheif itself decodes.
TEST_P(HeifFacts, AreTheHeadersAndTheRowsLibheifs)
{
    const FactsCase& c = GetParam();
    PictureFiles files;
    const std::string path = files.Write(c.bytes(), "p.heic");
    const std::unique_ptr<HeifSource> source = SourceOf(path);
    ASSERT_TRUE(source);
    const PictureFacts& facts = source->Facts();
    EXPECT_EQ(facts.format, ImageFormat::Heif);
    EXPECT_EQ(facts.stored, c.stored);
    EXPECT_EQ(facts.orientation, 1);
    EXPECT_EQ(facts.alpha, c.alpha);
    EXPECT_TRUE(facts.icc.isEmpty()) << "heif-enc writes an nclx box only: sRGB";
    const HeaderResult header = ReadImageHeaderFile(path);
    ASSERT_TRUE(header) << header.reason;
    EXPECT_EQ(QSize(int(header.header.width), int(header.header.height)), c.stored) << "what pixmetra-calc counts";

    heif_context* context = heif_context_alloc();
    ASSERT_EQ(heif_context_read_from_file(context, path.c_str(), nullptr).code, heif_error_Ok);
    heif_image_handle* handle = nullptr;
    ASSERT_EQ(heif_context_get_primary_image_handle(context, &handle).code, heif_error_Ok);
    heif_image* image = nullptr;
    ASSERT_EQ(heif_decode_image(handle, &image, heif_colorspace_RGB,
                                c.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
                  .code,
              heif_error_Ok);
    int stride = 0;
    const std::uint8_t* expected = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);

    KeptRows rows;
    RowRequest request;
    request.cover = c.stored;
    request.exact = true;
    Operation operation;
    ASSERT_TRUE(source->Read(request, rows, &operation));
    EXPECT_TRUE(rows.begun && rows.ended);
    EXPECT_EQ(rows.layout, RowLayout::Rgba);
    ASSERT_EQ(rows.image.size(), c.stored);
    EXPECT_EQ(rows.rows, c.stored.height());
    EXPECT_DOUBLE_EQ(operation.Fraction(), 1.0);
    int differing = 0;
    for (int y = 0; y < c.stored.height(); ++y) {
        const std::uint8_t* in = expected + std::ptrdiff_t(y) * stride;
        const std::uint8_t* got = rows.image.constScanLine(y);
        for (int x = 0; x < c.stored.width(); ++x) {
            const int channels = c.alpha ? 4 : 3;
            differing += std::memcmp(in + x * channels, got + x * 4, std::size_t(channels)) != 0;
            differing += !c.alpha && got[x * 4 + 3] != 255;
        }
    }
    EXPECT_EQ(differing, 0);
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HeifFacts,
    testing::Values(FactsCase{"Plain", [] { return EncodeHeic(TwoColourImage(60, 40, Qt::red, Qt::blue)); },
                              QSize(60, 40), false},
                    FactsCase{"Alpha", [] { return EncodeHeic(WithAlpha()); }, QSize(64, 48), true},
                    FactsCase{"Cropped", [] { return CroppedHeic(); }, QSize(1500, 1000), false},
                    FactsCase{"Grid", [] { return GridHeic(TwoColourImage(256, 256, Qt::red, Qt::blue), 4, 3); },
                              QSize(1024, 768), false}),
    [](const testing::TestParamInfo<FactsCase>& info) { return info.param.name; });

// Only the clean aperture shows: none of what it cuts away, in the rows,
// the window's size and its preview.
TEST(HeifCleanAperture, CountsAndShowsTheCutPicture)
{
    PictureFiles files;
    const std::string path = files.Write(CroppedHeic(), "cropped.heic");
    const std::unique_ptr<HeifSource> source = SourceOf(path);
    ASSERT_TRUE(source);
    KeptRows rows;
    RowRequest request;
    request.cover = source->Facts().stored;
    ASSERT_TRUE(source->Read(request, rows, nullptr));
    ASSERT_EQ(rows.image.size(), QSize(1500, 1000));
    for (const QPoint at : {QPoint(3, 3), QPoint(1496, 3), QPoint(3, 996), QPoint(1496, 996), QPoint(750, 500)})
        EXPECT_TRUE(Near(rows.image.pixel(at), kKept, 24)) << at.x() << ", " << at.y();

    CAnimatedPicture picture;
    ASSERT_EQ(picture.Load(path), 1) << picture.LastLoad().reason;
    EXPECT_EQ(picture.GetSize().cx, 1500);
    EXPECT_EQ(picture.GetSize().cy, 1000);
    ASSERT_EQ(picture.LoadScaled(path, 300, 200), 1);
    ASSERT_EQ(picture.DrawScaled(300, 200), 1);
    const QImage shown = picture.CanvasImage();
    for (const QPoint at : {QPoint(1, 1), QPoint(298, 1), QPoint(1, 198), QPoint(298, 198)})
        EXPECT_TRUE(Near(shown.pixel(at), kKept, 24)) << "squeezed in at " << at.x() << ", " << at.y();
}

// Tiles are counted before libheif reads the boxes: at the limit the grid
// opens and decodes, one tile more is refused at once with the count, and
// the header still tells the grid's size.
TEST(HeifTiles, OneTileOverTheLimitIsRefusedBeforeLibheifReads)
{
    struct Case {
        int columns;
        int rows;
        bool opens;
    };
    static_assert(kMaxHeifTiles == 32 * 32);
    PictureFiles files;
    for (const Case c : {Case{32, 32, true}, Case{41, 25, false}}) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const std::string path =
            files.Write(GridHeic(TwoColourImage(64, 64, Qt::red, Qt::blue), c.columns, c.rows), "tiles.heic");
        const HeaderResult header = ReadImageHeaderFile(path);
        ASSERT_TRUE(header) << header.reason;
        EXPECT_EQ(header.header.width, std::uint64_t(64 * c.columns));
        LoadResult why;
        const std::unique_ptr<HeifSource> source = HeifSource::Open(Opened(path), why);
        EXPECT_EQ(bool(source), c.opens);
        if (c.opens) {
            KeptRows rows;
            RowRequest request;
            request.cover = source->Facts().stored;
            ASSERT_TRUE(source->Read(request, rows, nullptr));
            EXPECT_EQ(rows.image.size(), QSize(64 * c.columns, 64 * c.rows));
        } else {
            EXPECT_EQ(why.failure, LoadFailure::OverLimits);
            EXPECT_NE(why.reason.find(std::to_string(c.columns * c.rows) + " Kacheln"), std::string::npos)
                << why.reason;
        }
    }
}

struct PrintCase {
    const char* name;
    int quarterTurns;
    int orientation;
    QSize upright;
};

class HeifCutPrint : public testing::TestWithParam<PrintCase> {};

// Printing gets the cut picture too, its stored rows as the header counts
// them, for the print to turn once by the header's orientation.
TEST_P(HeifCutPrint, PrintsOnlyTheCleanAperture)
{
    const PrintCase& c = GetParam();
    PictureFiles files;
    const std::string path = files.Write(CroppedHeic(c.quarterTurns), "print.heic");
    const HeaderResult header = ReadImageHeaderFile(path);
    ASSERT_TRUE(header) << header.reason;
    EXPECT_EQ(header.header.orientation, c.orientation);
    EXPECT_EQ(QSize(UprightWidth(header.header), UprightHeight(header.header)), c.upright);

    CAnimatedPicture picture;
    ASSERT_EQ(picture.Load(path), 1) << picture.LastLoad().reason;
    EXPECT_EQ(QSize(picture.GetSize().cx, picture.GetSize().cy), c.upright) << "the window counts as pixmetra-calc";

    // The whole picture on a sheet of its own shape, a dot a pixel.
    SheetLayout sheet;
    sheet.width = c.upright.width() * 25.4 / 254.0;
    sheet.height = c.upright.height() * 25.4 / 254.0;
    sheet.picture = sheet.printed = MmRect{0, 0, sheet.width, sheet.height};
    const PrintPicture printed = DecodeForPrint(path, sheet, 254, 254);
    ASSERT_TRUE(printed) << printed.failure;
    EXPECT_EQ(printed.orientation, c.orientation);
    EXPECT_EQ(printed.pixels.size(), QSize(1500, 1000)) << "as stored, cut";
    for (const QPoint at : {QPoint(2, 2), QPoint(1497, 2), QPoint(2, 997), QPoint(1497, 997), QPoint(750, 500)})
        EXPECT_TRUE(Near(printed.pixels.pixel(at), kKept, 24)) << at.x() << ", " << at.y();
}

INSTANTIATE_TEST_SUITE_P(Turns, HeifCutPrint,
                         testing::Values(PrintCase{"Upright", 0, 1, QSize(1500, 1000)},
                                         PrintCase{"TurnedRight", 3, 6, QSize(1000, 1500)},
                                         PrintCase{"HalfTurn", 2, 3, QSize(1500, 1000)}),
                         [](const testing::TestParamInfo<PrintCase>& info) { return info.param.name; });

// A thumbnail stands in when it covers what is asked for and the rows
// need not be exact; printing always gets the picture.
TEST(HeifThumbnail, StandsInOnlyForAPreviewItCovers)
{
    PictureFiles files;
    const std::string path = files.Write(EncodeHeic(TwoColourImage(1600, 1200, Qt::red, Qt::blue), 90, 160), "t.heic");
    struct Ask {
        QSize cover;
        bool exact;
        QSize rows;
    };
    for (const Ask& ask : {Ask{QSize(120, 90), false, QSize(160, 120)}, Ask{QSize(120, 90), true, QSize(1600, 1200)},
                           Ask{QSize(400, 300), false, QSize(1600, 1200)}}) {
        const std::unique_ptr<HeifSource> source = SourceOf(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Facts().stored, QSize(1600, 1200));
        KeptRows rows;
        RowRequest request;
        request.cover = ask.cover;
        request.exact = ask.exact;
        ASSERT_TRUE(source->Read(request, rows, nullptr));
        EXPECT_EQ(rows.image.size(), ask.rows) << ask.cover.width() << (ask.exact ? " exact" : "");
        EXPECT_TRUE(Near(rows.image.pixel(5, rows.image.height() / 2), Qt::red, 40));
        EXPECT_TRUE(Near(rows.image.pixel(rows.image.width() - 5, rows.image.height() / 2), Qt::blue, 40));
    }
}

QImage PhotoLike(int width, int height)
{
    return PhotoLikeImage(width, height, 20270105u);
}

// Each pixel of the result the mean of its square of factor x factor.
QImage ShrunkByMeans(const QImage& whole, int factor)
{
    QImage out(whole.width() / factor, whole.height() / factor, QImage::Format_RGB32);
    for (int oy = 0; oy < out.height(); ++oy) {
        for (int ox = 0; ox < out.width(); ++ox) {
            int sums[3] = {};
            for (int y = oy * factor; y < (oy + 1) * factor; ++y) {
                for (int x = ox * factor; x < (ox + 1) * factor; ++x) {
                    const QRgb p = whole.pixel(x, y);
                    sums[0] += qRed(p);
                    sums[1] += qGreen(p);
                    sums[2] += qBlue(p);
                }
            }
            const int n = factor * factor;
            out.setPixel(ox, oy, qRgb((sums[0] + n / 2) / n, (sums[1] + n / 2) / n, (sums[2] + n / 2) / n));
        }
    }
    return out;
}

// A preview from the thumbnail looks as the whole picture does shrunk to
// the thumbnail's size: the same colours, not turned, not shifted, within
// what coding the two pictures apart costs.
TEST(HeifThumbnail, PreviewLooksLikeTheWholePictureShrunk)
{
    PictureFiles files;
    const QImage photo = PhotoLike(1600, 1200);
    const std::string path = files.Write(WithThumbnail(photo, ShrunkByMeans(photo, 4)), "photo.heic");
    const auto decode = [&path](QSize cover) {
        LoadResult failure;
        std::unique_ptr<PictureFile> file = PictureFile::Open(QByteArray::fromStdString(path), &failure);
        EXPECT_TRUE(file) << failure.reason;
        QSize natural;
        QImage image = file ? DecodeHeif(
                                  *file, [cover](QSize) { return cover; }, natural, failure)
                            : QImage();
        EXPECT_FALSE(image.isNull()) << failure.reason;
        EXPECT_EQ(natural, QSize(1600, 1200));
        return image;
    };
    const QImage preview = decode(QSize(350, 262));
    ASSERT_EQ(preview.size(), QSize(400, 300)) << "the thumbnail stands in";
    const QImage whole = decode(QSize(1600, 1200));
    ASSERT_EQ(whole.size(), QSize(1600, 1200));
    EXPECT_LT(MeanAbsoluteError(preview, ShrunkByMeans(whole, 4)), 2.0);
}

// An honest grid as phones store photos: 8192 x 6144 in 192 tiles of 512².
class HeifCancel : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_files = new PictureFiles;
        s_path = s_files->Write(GridHeic(TwoColourImage(512, 512, Qt::red, Qt::blue), 16, 12), "grid.heic");
    }
    static void TearDownTestSuite()
    {
        delete s_files;
        s_files = nullptr;
    }

    static PictureFiles* s_files;
    static std::string s_path;
};

PictureFiles* HeifCancel::s_files = nullptr;
std::string HeifCancel::s_path;

// The read ends within a few milliseconds of the cancel wherever it comes,
// the rows of a cancelled read never end, and the source and the file may
// go at once while libheif still decodes.
TEST_F(HeifCancel, ReturnsAtOnceAndDropsTheLateResult)
{
    for (const int afterMs : {0, 1, 20, 150, 400}) {
        // Each cancel meets a decode of its own, not the wait for the last.
        ASSERT_TRUE(HeifSource::WaitUntilIdle(std::chrono::seconds(30)));
        std::unique_ptr<HeifSource> source = SourceOf(s_path);
        ASSERT_TRUE(source);
        ASSERT_EQ(source->Facts().stored, QSize(8192, 6144));
        Operation operation;
        Clock::time_point cancelledAt;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            cancelledAt = Clock::now();
            operation.Cancel();
        });
        KeptRows rows(false);
        RowRequest request;
        request.cover = QSize(800, 600);
        request.exact = true;
        const LoadResult read = source->Read(request, rows, &operation);
        const Clock::time_point returned = Clock::now();
        canceller.join();
        source.reset();
        if (read.failure == LoadFailure::None) {
            // Done before the cancel came: only a late cancel may miss.
            EXPECT_GE(afterMs, 150);
            EXPECT_TRUE(rows.ended);
            continue;
        }
        EXPECT_EQ(read.failure, LoadFailure::Cancelled) << afterMs << " ms";
        EXPECT_FALSE(rows.ended);
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(returned - cancelledAt).count(), 100)
            << "cancelled after " << afterMs << " ms";
    }
}

// The window's load, cancelled through its operation, returns as soon:
// libheif's reads never fail under it (which it answered with an assertion).
TEST_F(HeifCancel, WindowLoadEndsByItsOperation)
{
    for (const int afterMs : {2, 60, 300}) {
        ASSERT_TRUE(HeifSource::WaitUntilIdle(std::chrono::seconds(30)));
        Operation operation;
        Clock::time_point cancelledAt;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            cancelledAt = Clock::now();
            operation.Cancel();
        });
        LoadResult failure;
        QSize natural;
        QImage image;
        {
            std::unique_ptr<PictureFile> file = PictureFile::Open(QByteArray::fromStdString(s_path), &failure);
            ASSERT_TRUE(file);
            image = DecodeHeif(
                *file, [](QSize) { return QSize(800, 600); }, natural, failure, &operation);
        }
        const Clock::time_point returned = Clock::now();
        canceller.join();
        if (!image.isNull())
            continue;
        EXPECT_EQ(failure.failure, LoadFailure::Cancelled) << afterMs << " ms";
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(returned - cancelledAt).count(), 100);
    }
}

// "Abbrechen" in the window's progress dialog while the grid loads: the
// load ends at once, wherever the click comes, and nothing crashes when
// the dropped decode finishes later.
TEST_F(HeifCancel, WindowAnswersAbbrechenAtOnce)
{
    for (const int afterMs : {0, 40, 250}) {
        ASSERT_TRUE(HeifSource::WaitUntilIdle(std::chrono::seconds(30)));
        CAnimatedPicture picture;
        picture.SetLoadProgressDelay(std::chrono::milliseconds(0));
        Clock::time_point clicked;
        bool shown = false;
        QTimer::singleShot(afterMs, [&] {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            shown = dialog != nullptr;
            clicked = Clock::now();
            if (dialog)
                dialog->cancel();
        });
        const LoadResult result = picture.LoadPicture(s_path, QSize(800, 600));
        const Clock::time_point returned = Clock::now();
        if (!shown) {
            // The load was over before the click: only a late one may miss.
            EXPECT_GE(afterMs, 250);
            continue;
        }
        EXPECT_EQ(result.failure, LoadFailure::Cancelled) << afterMs << " ms";
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(returned - clicked).count(), 500);
        EXPECT_EQ(picture.StillPicture(), nullptr);
    }
}

// A load started while a cancelled decode still runs waits for it, and
// can be cancelled while it waits.
TEST_F(HeifCancel, NextReadWaitsForTheDroppedDecode)
{
    ASSERT_TRUE(HeifSource::WaitUntilIdle(std::chrono::seconds(30)));
    std::unique_ptr<HeifSource> dropped = SourceOf(s_path);
    ASSERT_TRUE(dropped);
    Operation started;
    std::thread cancelSoon([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        started.Cancel();
    });
    KeptRows none(false);
    RowRequest request;
    request.cover = QSize(8192, 6144);
    EXPECT_EQ(dropped->Read(request, none, &started).failure, LoadFailure::Cancelled);
    cancelSoon.join();
    dropped.reset();
    EXPECT_FALSE(HeifSource::WaitUntilIdle(std::chrono::milliseconds(0))) << "libheif still decodes";

    const std::unique_ptr<HeifSource> waiting = SourceOf(s_path);
    ASSERT_TRUE(waiting);
    Operation waited;
    Clock::time_point cancelledAt;
    std::thread cancelWaiting([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancelledAt = Clock::now();
        waited.Cancel();
    });
    EXPECT_EQ(waiting->Read(request, none, &waited).failure, LoadFailure::Cancelled);
    const Clock::time_point returned = Clock::now();
    cancelWaiting.join();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(returned - cancelledAt).count(), 100);

    const std::unique_ptr<HeifSource> next = SourceOf(s_path);
    ASSERT_TRUE(next);
    KeptRows rows(false, 10);
    EXPECT_TRUE(next->Read(request, rows, nullptr)) << "after the dropped decode";
    EXPECT_EQ(rows.rows, 6144);
}

// Left alone, the same read gives the whole grid.
TEST_F(HeifCancel, UncancelledReadGivesTheGrid)
{
    const std::unique_ptr<HeifSource> source = SourceOf(s_path);
    ASSERT_TRUE(source);
    KeptRows rows(false, 650);
    RowRequest request;
    request.cover = source->Facts().stored;
    request.firstRow = 600;
    request.lastRow = 700;
    Operation operation;
    ASSERT_TRUE(source->Read(request, rows, &operation));
    EXPECT_EQ(rows.rows, 101) << "only the rows asked for";
    ASSERT_EQ(rows.watched.width(), 8192);
    EXPECT_TRUE(Near(rows.watched.pixel(100, 0), Qt::red, 40));
    EXPECT_TRUE(Near(rows.watched.pixel(8192 - 100, 0), Qt::blue, 40));
    EXPECT_TRUE(Near(rows.watched.pixel(512 + 400, 0), Qt::blue, 40)) << "the second tile's right half";
    EXPECT_TRUE(Near(rows.watched.pixel(512 + 100, 0), Qt::red, 40)) << "the second tile's left half";
}

}  // namespace
}  // namespace pixmetra::test
