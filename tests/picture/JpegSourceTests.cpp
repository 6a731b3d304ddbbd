// The JPEG pixel source: the facts it tells at open, the scale and rows it
// gives, when it stops, and the JPEGs whose pixels it cannot read.
#include "picture/decode/JpegSource.h"
#include "picture/decode/PictureFile.h"
#include "tests/picture/support/IccProfiles.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/picture/support/PictureFiles.h"

#include <QSysInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace pixmetra::test {
namespace {

// Keeps what a source gave it: the shape, each row's first pixel, whether
// it ended.
class RecordingConsumer : public RowConsumer {
public:
    bool Begin(const PictureFacts& facts, const RowShape& shape, LoadResult&) override
    {
        begun = true;
        this->facts = facts;
        this->shape = shape;
        // The hostile files' rows are counted, not kept.
        const std::int64_t area = std::int64_t{shape.size.width()} * shape.size.height();
        keep = area <= 4096 * 4096;
        pixels.assign(keep ? std::size_t(area) * 4 : 0, 0);
        return true;
    }
    void Row(int y, const std::uint8_t* row) override
    {
        rows.push_back(y);
        if (keep) {
            std::memcpy(pixels.data() + std::size_t(y) * shape.size.width() * 4, row,
                        std::size_t(shape.size.width()) * 4);
        }
        if (onRow) {
            onRow(y);
        }
    }
    void Pixels(int, int, const std::uint8_t*, int, int) override {}
    bool End(LoadResult&) override
    {
        ended = true;
        return true;
    }

    bool begun = false;
    bool ended = false;
    bool keep = false;
    PictureFacts facts;
    RowShape shape;
    std::vector<int> rows;
    std::vector<std::uint8_t> pixels;
    std::function<void(int)> onRow;
};

const QColor kLeft(200, 30, 30);
const QColor kRight(30, 30, 200);

RowLayout NativeRgbLayout()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? RowLayout::Bgra : RowLayout::Rgba;
}

QByteArray TwoColours(int width, int height, JpegKind kind = JpegKind::Baseline)
{
    return EncodeJpeg(TwoColourImage(width, height, kLeft, kRight), kind);
}

QImage GreyImage(int width, int height, int level)
{
    QImage grey(width, height, QImage::Format_Grayscale8);
    grey.fill(level);
    return grey;
}

// A profile header that says only its colour space: enough for the facts,
// which never convert.
QByteArray ProfileHeaderOf(const char space[4])
{
    QByteArray header(128, '\0');
    header[3] = char(128);
    std::memcpy(header.data() + 16, space, 4);
    return header;
}

const unsigned char kInks[4] = {40, 200, 120, 10};

struct FactsCase {
    const char* name;
    QByteArray (*bytes)();
    QSize stored;
    int orientation;
    RowLayout layout;
    bool grey;
    bool icc;
};

const FactsCase kFactsCases[] = {
    {"rgb", [] { return TwoColours(64, 48); }, {64, 48}, 1, NativeRgbLayout(), false, false},
    {"rgb_turned",
     [] { return WithExifOrientation(TwoColours(64, 48), 6); },
     {64, 48},
     6,
     NativeRgbLayout(),
     false,
     false},
    {"rgb_with_profile",
     [] { return WithIccProfile(TwoColours(64, 48), TestSrgbProfile()); },
     {64, 48},
     1,
     NativeRgbLayout(),
     false,
     true},
    {"grey",
     [] { return EncodeJpeg(GreyImage(40, 30, 90), JpegKind::Baseline); },
     {40, 30},
     1,
     NativeRgbLayout(),
     true,
     false},
    {"grey_with_grey_profile",
     [] { return WithIccProfile(EncodeJpeg(GreyImage(40, 30, 90), JpegKind::Progressive), TestGreyProfile()); },
     {40, 30},
     1,
     NativeRgbLayout(),
     true,
     true},
    {"grey_with_rgb_profile",
     [] { return WithIccProfile(EncodeJpeg(GreyImage(40, 30, 90), JpegKind::Baseline), ProfileHeaderOf("RGB ")); },
     {40, 30},
     1,
     NativeRgbLayout(),
     false,
     true},
    {"adobe_cmyk", [] { return EncodeCmykJpeg(32, 16, kInks); }, {32, 16}, 1, RowLayout::CmykInverted, false, false},
    {"adobe_ycck", [] { return EncodeYcckJpeg(32, 16, kInks); }, {32, 16}, 1, RowLayout::CmykInverted, false, false},
    {"plain_cmyk_with_profile",
     [] { return WithIccProfile(EncodePlainCmykJpeg(32, 16, kInks), TestCmykProfile()); },
     {32, 16},
     1,
     RowLayout::Cmyk,
     false,
     true},
    {"twelve_bit_turned",
     [] { return WithExifOrientation(AsTwelveBitJpeg(TwoColours(300, 200)), 8); },
     {300, 200},
     8,
     NativeRgbLayout(),
     false,
     false},
};

class JpegSourceFacts : public ::testing::TestWithParam<FactsCase> {};

// The facts come from the header, before any pixel, the same from a file
// and from memory; the layout is what the rows will hold.
TEST_P(JpegSourceFacts, AreTheHeadersAndTheLayoutTheRows)
{
    const FactsCase& c = GetParam();
    const QByteArray jpeg = c.bytes();
    PictureFiles files;
    LoadResult why;
    std::shared_ptr<const PictureFile> file =
        PictureFile::Open(QByteArray::fromStdString(files.Write(jpeg, "p.jpg")), &why);
    ASSERT_TRUE(file) << why.reason;
    for (const bool inMemory : {false, true}) {
        const std::unique_ptr<JpegSource> source = inMemory ? JpegSource::Open(jpeg, why) : JpegSource::Open(file, why);
        ASSERT_TRUE(source) << why.reason;
        const PictureFacts& facts = source->Facts();
        EXPECT_EQ(facts.format, ImageFormat::Jpeg);
        EXPECT_EQ(facts.stored, c.stored);
        EXPECT_EQ(facts.orientation, c.orientation);
        EXPECT_EQ(source->Layout(), c.layout);
        EXPECT_EQ(facts.grey, c.grey);
        EXPECT_FALSE(facts.alpha);
        EXPECT_EQ(!facts.icc.isEmpty(), c.icc);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, JpegSourceFacts, ::testing::ValuesIn(kFactsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegSource, KeepsTheEmbeddedProfileWhole)
{
    const QByteArray icc = TestCmykProfile();
    LoadResult why;
    const std::unique_ptr<JpegSource> source =
        JpegSource::Open(WithIccProfile(EncodeCmykJpeg(16, 16, kInks), icc), why);
    ASSERT_TRUE(source) << why.reason;
    EXPECT_EQ(source->Facts().icc, icc);
}

// The resolution the JFIF segment states comes with the facts.
TEST(JpegSource, TellsTheStatedResolution)
{
    QByteArray jpeg = TwoColours(64, 48);
    // libjpeg's JFIF segment comes first: its unit, then both densities.
    ASSERT_EQ(jpeg.mid(6, 5), QByteArray("JFIF", 5));
    jpeg[13] = 1;  // dots per inch
    jpeg[14] = char(300 >> 8);
    jpeg[15] = char(300 & 0xFF);
    jpeg[16] = char(150 >> 8);
    jpeg[17] = char(150 & 0xFF);
    LoadResult why;
    const std::unique_ptr<JpegSource> source = JpegSource::Open(jpeg, why);
    ASSERT_TRUE(source) << why.reason;
    ASSERT_TRUE(source->Facts().storedDpi);
    EXPECT_DOUBLE_EQ(source->Facts().storedDpi->h, 300.0);
    EXPECT_DOUBLE_EQ(source->Facts().storedDpi->v, 150.0);
}

// Rows as stored, whatever the orientation, in the layout the source named;
// CMYK rows are the file's inks, as stored.
TEST(JpegSource, GivesStoredRowsInItsLayout)
{
    LoadResult why;
    const std::unique_ptr<JpegSource> turned = JpegSource::Open(WithExifOrientation(TwoColours(64, 32), 6), why);
    ASSERT_TRUE(turned);
    RecordingConsumer rows;
    RowRequest request;
    request.cover = QSize(64, 32);
    ASSERT_TRUE(turned->Read(request, rows, nullptr));
    ASSERT_TRUE(rows.ended);
    EXPECT_EQ(rows.shape.size, QSize(64, 32));
    EXPECT_EQ(rows.shape.order, RowOrder::TopDown);
    const std::uint8_t* left = rows.pixels.data() + (16 * 64 + 4) * 4;
    const QColor leftColour =
        rows.shape.layout == RowLayout::Bgra ? QColor(left[2], left[1], left[0]) : QColor(left[0], left[1], left[2]);
    EXPECT_TRUE(Near(leftColour.rgb(), kLeft, 16)) << "the stored left half, not turned";

    for (const bool adobe : {true, false}) {
        const std::unique_ptr<JpegSource> cmyk =
            JpegSource::Open(adobe ? EncodeCmykJpeg(16, 16, kInks) : EncodePlainCmykJpeg(16, 16, kInks), why);
        ASSERT_TRUE(cmyk);
        RecordingConsumer inks;
        request.cover = QSize(16, 16);
        ASSERT_TRUE(cmyk->Read(request, inks, nullptr));
        for (int i = 0; i < 4; ++i) {
            const int stored = inks.pixels[(8 * 16 + 8) * 4 + std::size_t(i)];
            EXPECT_NEAR(adobe ? 255 - stored : stored, kInks[i], 3) << (adobe ? "Adobe" : "plain") << " ink " << i;
        }
    }
}

struct ScaleCase {
    QSize cover;
    QSize rows;
};

// The smallest of libjpeg's scales n/8 that covers the request on both
// stored axes.
TEST(JpegSource, ReadsAtTheSmallestScaleThatCovers)
{
    const QByteArray jpeg = TwoColours(1600, 1200);
    const ScaleCase cases[] = {
        {{200, 150}, {200, 150}},  {{201, 150}, {400, 300}},     {{200, 151}, {400, 300}},     {{1, 1}, {200, 150}},
        {{1200, 10}, {1200, 900}}, {{1600, 1200}, {1600, 1200}}, {{5000, 5000}, {1600, 1200}},
    };
    for (const ScaleCase& c : cases) {
        LoadResult why;
        const std::unique_ptr<JpegSource> source = JpegSource::Open(jpeg, why);
        ASSERT_TRUE(source);
        RecordingConsumer rows;
        RowRequest request;
        request.cover = c.cover;
        ASSERT_TRUE(source->Read(request, rows, nullptr));
        EXPECT_EQ(rows.shape.size, c.rows) << "cover " << c.cover.width() << "x" << c.cover.height();
        EXPECT_EQ(int(rows.rows.size()), c.rows.height());
    }
}

// A print of the top of a picture decodes no further: a file cut after its
// first third still gives the rows of its first tenth, and is refused when
// every row is asked for.
TEST(JpegSource, StopsAfterTheLastRowAskedFor)
{
    const QImage photo = TwoColourImage(640, 480, kLeft, kRight);
    const QByteArray whole = EncodeJpeg(photo, JpegKind::Baseline);
    const QByteArray cut = whole.left(whole.size() / 3);
    LoadResult why;
    {
        const std::unique_ptr<JpegSource> source = JpegSource::Open(cut, why);
        ASSERT_TRUE(source);
        RecordingConsumer rows;
        RowRequest request;
        request.cover = QSize(640, 480);
        request.exact = true;
        request.lastRow = 47;
        const LoadResult read = source->Read(request, rows, nullptr);
        ASSERT_TRUE(read) << read.reason;
        EXPECT_TRUE(rows.ended);
        ASSERT_FALSE(rows.rows.empty());
        EXPECT_GE(rows.rows.back(), 47);
        EXPECT_LT(rows.rows.back(), 47 + 16);
    }
    const std::unique_ptr<JpegSource> source = JpegSource::Open(cut, why);
    ASSERT_TRUE(source);
    RecordingConsumer rows;
    RowRequest request;
    request.cover = QSize(640, 480);
    const LoadResult read = source->Read(request, rows, nullptr);
    EXPECT_EQ(read.jpegFailure, JpegFailure::MissingData);
    EXPECT_FALSE(rows.ended);
}

// At 1/2 of a half-size picture, the last row asked for is found in the
// rows' own pixels.
TEST(JpegSource, StopsAtTheScaledRowOfTheLastOne)
{
    LoadResult why;
    const std::unique_ptr<JpegSource> source = JpegSource::Open(TwoColours(800, 600), why);
    ASSERT_TRUE(source);
    RecordingConsumer rows;
    RowRequest request;
    request.cover = QSize(400, 300);
    request.lastRow = 299;
    ASSERT_TRUE(source->Read(request, rows, nullptr));
    ASSERT_EQ(rows.shape.size, QSize(400, 300));
    EXPECT_GE(rows.rows.back(), 149);
    EXPECT_LE(rows.rows.back(), 151);
}

// A progressive file shown small stops at its first scans; read exactly, as
// printing does, it is read whole and gives the pixels of every scan.
TEST(JpegSource, ExactReadsEveryScan)
{
    QImage photo(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            photo.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x ^ y) % 256, (x * y) % 256));
        }
    }
    const QByteArray jpeg = EncodeJpeg(photo, JpegKind::Progressive);
    const auto read = [](const QByteArray& bytes, bool exact, int& scans) {
        LoadResult why;
        const std::unique_ptr<JpegSource> source = JpegSource::Open(bytes, why);
        RecordingConsumer rows;
        RowRequest request;
        request.cover = QSize(100, 75);
        request.exact = exact;
        EXPECT_TRUE(source && source->Read(request, rows, nullptr));
        scans = source ? source->ScansRead() : -1;
        return rows.pixels;
    };
    int scans = 0;
    read(jpeg, false, scans);
    EXPECT_EQ(scans, 1) << "a preview at 1/8 needs the first scan only";
    const std::vector<std::uint8_t> exact = read(jpeg, true, scans);
    EXPECT_EQ(scans, 0) << "read exactly, every scan counts";
    QByteArray withoutEnd = jpeg;
    withoutEnd.chop(2);  // only a decode of every scan can tell what is missing
    const std::vector<std::uint8_t> everyScan = read(withoutEnd, false, scans);
    ASSERT_EQ(scans, 0);
    EXPECT_TRUE(exact == everyScan);
}

struct HostileCase {
    const char* name;
    QByteArray (*bytes)();
    JpegFailure failure;
    LoadFailure kind;
};

const HostileCase kHostileExact[] = {
    {"huge_progressive", HugeProgressiveJpeg, JpegFailure::TooLarge, LoadFailure::OverLimits},
    {"thousands_of_scans", [] { return ManyScansJpeg(256, 256, 5000); }, JpegFailure::TooManyScans,
     LoadFailure::TooMuchWork},
    {"scans_over_a_big_picture", [] { return ManyScansJpeg(8192, 4096, 200); }, JpegFailure::TooMuchWork,
     LoadFailure::TooMuchWork},
    {"header_of_a_huge_baseline", HugeBaselineHeaderJpeg, JpegFailure::MissingData, LoadFailure::Undecodable},
};

class HostileExactRead : public ::testing::TestWithParam<HostileCase> {};

// Read exactly, as printing does, no scan walk runs ahead: the decoder's own
// count of scans and blocks holds the same budget, at the smallest scale too.
TEST_P(HostileExactRead, IsRefusedForItsReason)
{
    const QByteArray jpeg = GetParam().bytes();
    for (const QSize cover : {QSize(1, 1), QSize(65535, 65535)}) {
        LoadResult why;
        const std::unique_ptr<JpegSource> source = JpegSource::Open(jpeg, why);
        ASSERT_TRUE(source) << why.reason;
        RecordingConsumer rows;
        RowRequest request;
        request.cover = cover;
        request.exact = true;
        request.lastRow = 0;
        const LoadResult read = source->Read(request, rows, nullptr);
        EXPECT_EQ(read.jpegFailure, GetParam().failure) << "cover " << cover.width();
        EXPECT_EQ(read.failure, GetParam().kind);
        EXPECT_FALSE(rows.ended);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileExactRead, ::testing::ValuesIn(kHostileExact),
                         [](const auto& info) { return std::string(info.param.name); });

// Cancelled between rows, the read ends there: no more rows and no End.
TEST(JpegSource, CancelledBetweenRowsEndsWithoutEnd)
{
    LoadResult why;
    const std::unique_ptr<JpegSource> source = JpegSource::Open(TwoColours(640, 480), why);
    ASSERT_TRUE(source);
    Operation operation;
    RecordingConsumer rows;
    rows.onRow = [&operation](int y) {
        if (y == 10) {
            operation.Cancel();
        }
    };
    RowRequest request;
    request.cover = QSize(640, 480);
    const LoadResult read = source->Read(request, rows, &operation);
    EXPECT_EQ(read.failure, LoadFailure::Cancelled);
    EXPECT_EQ(read.jpegFailure, JpegFailure::Cancelled);
    EXPECT_EQ(rows.rows.size(), 11u);
    EXPECT_FALSE(rows.ended);
}

// Cancels the read as its rows begin.
class CancelsAtBegin : public RecordingConsumer {
public:
    explicit CancelsAtBegin(Operation& operation) : m_operation(operation) {}
    bool Begin(const PictureFacts& facts, const RowShape& shape, LoadResult& why) override
    {
        m_operation.Cancel();
        return RecordingConsumer::Begin(facts, shape, why);
    }

private:
    Operation& m_operation;
};

// A progressive file read exactly spends its time in libjpeg before its
// first row; a cancel there is seen by the decoder's progress hook.
TEST(JpegSource, CancelledInsideTheDecoderBeforeAnyRow)
{
    LoadResult why;
    const std::unique_ptr<JpegSource> source = JpegSource::Open(TwoColours(640, 480, JpegKind::Progressive), why);
    ASSERT_TRUE(source);
    Operation operation;
    CancelsAtBegin rows(operation);
    RowRequest request;
    request.cover = QSize(640, 480);
    request.exact = true;
    EXPECT_EQ(source->Read(request, rows, &operation).failure, LoadFailure::Cancelled);
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_FALSE(rows.ended);
}

// Shown at 1/8, a progressive file is read from its DC scans; a cancel
// before them gives no row and no End.
TEST(JpegSource, CancelledBeforeTheDcScans)
{
    LoadResult why;
    const std::unique_ptr<JpegSource> source = JpegSource::Open(TwoColours(640, 480, JpegKind::Progressive), why);
    ASSERT_TRUE(source);
    Operation operation;
    CancelsAtBegin rows(operation);
    RowRequest request;
    request.cover = QSize(80, 60);
    EXPECT_EQ(source->Read(request, rows, &operation).failure, LoadFailure::Cancelled);
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_FALSE(rows.ended);
    EXPECT_FALSE(source->ReadFromDcScans());
}

// From the DC scans as from libjpeg: progress row by row up to the last.
TEST(JpegSource, ReportsTheProgressOfTheDcRows)
{
    LoadResult why;
    const std::unique_ptr<JpegSource> source = JpegSource::Open(TwoColours(640, 480, JpegKind::Progressive), why);
    ASSERT_TRUE(source);
    Operation operation;
    RecordingConsumer rows;
    std::vector<double> fractions;
    rows.onRow = [&](int) { fractions.push_back(operation.Fraction()); };
    RowRequest request;
    request.cover = QSize(80, 60);
    ASSERT_TRUE(source->Read(request, rows, &operation));
    ASSERT_TRUE(source->ReadFromDcScans());
    ASSERT_EQ(rows.rows.size(), 60u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(operation.Fraction(), 1.0);
    EXPECT_TRUE(rows.ended);
}

TEST(JpegSource, ReportsItsProgressAndReadsOnce)
{
    LoadResult why;
    const std::unique_ptr<JpegSource> source = JpegSource::Open(TwoColours(320, 240), why);
    ASSERT_TRUE(source);
    Operation operation;
    RecordingConsumer rows;
    RowRequest request;
    request.cover = QSize(320, 240);
    ASSERT_TRUE(source->Read(request, rows, &operation));
    EXPECT_EQ(operation.done.load(), 240);
    EXPECT_EQ(operation.total.load(), 240);
    RecordingConsumer again;
    EXPECT_FALSE(source->Read(request, again, nullptr));
    EXPECT_FALSE(again.begun);
}

// A consumer that cannot take the rows ends the read with its reason,
// before the decoder reads a scan.
TEST(JpegSource, ConsumerThatRefusesEndsTheRead)
{
    class Refuses : public RecordingConsumer {
    public:
        bool Begin(const PictureFacts&, const RowShape&, LoadResult& why) override
        {
            why = LoadFailed(LoadFailure::OverLimits, "zu gross");
            return false;
        }
    } rows;
    LoadResult why;
    const std::unique_ptr<JpegSource> source = JpegSource::Open(TwoColours(64, 48), why);
    ASSERT_TRUE(source);
    RowRequest request;
    const LoadResult read = source->Read(request, rows, nullptr);
    EXPECT_EQ(read.failure, LoadFailure::OverLimits);
    EXPECT_EQ(read.reason, "zu gross");
    EXPECT_TRUE(rows.rows.empty());
}

struct UndecodableCase {
    const char* name;
    QByteArray (*convert)(QByteArray);
    const char* reason;
};

const UndecodableCase kUndecodable[] = {
    {"twelve_bit", AsTwelveBitJpeg, "Die Bildpunkte dieses JPEG (12 Bit) lassen sich nicht lesen."},
    {"lossless", AsLosslessJpeg, "Die Bildpunkte dieses JPEG (verlustfrei oder hierarchisch) lassen sich nicht lesen."},
};

class UndecodableJpeg : public ::testing::TestWithParam<UndecodableCase> {};

// This libjpeg reads the header of a 12-bit or lossless JPEG but not its
// pixels: the source opens with the size, so the window can show the
// paper, and its read says why there are no pixels.
TEST_P(UndecodableJpeg, OpensWithItsSizeAndRefusesItsRows)
{
    const QByteArray jpeg = GetParam().convert(TwoColours(300, 200));
    PictureFiles files;
    LoadResult why;
    std::shared_ptr<const PictureFile> file =
        PictureFile::Open(QByteArray::fromStdString(files.Write(jpeg, "p.jpg")), &why);
    ASSERT_TRUE(file);
    for (const bool inMemory : {false, true}) {
        const std::unique_ptr<JpegSource> source = inMemory ? JpegSource::Open(jpeg, why) : JpegSource::Open(file, why);
        ASSERT_TRUE(source) << why.reason;
        EXPECT_EQ(source->Facts().stored, QSize(300, 200));
        EXPECT_FALSE(source->DecodesPixels());
        RecordingConsumer rows;
        RowRequest request;
        request.cover = QSize(300, 200);
        const LoadResult read = source->Read(request, rows, nullptr);
        EXPECT_EQ(read.failure, LoadFailure::Unsupported);
        EXPECT_EQ(read.reason, GetParam().reason);
        EXPECT_FALSE(rows.begun);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, UndecodableJpeg, ::testing::ValuesIn(kUndecodable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegSource, NoJpegDoesNotOpen)
{
    LoadResult why;
    static const char kNoJpeg[] = "\xFF\xD8\xFF\xE0 no JPEG after all";
    EXPECT_FALSE(JpegSource::Open(QByteArray(kNoJpeg, sizeof kNoJpeg - 1), why));
    EXPECT_EQ(why.failure, LoadFailure::Undecodable);
    EXPECT_EQ(why.jpegFailure, JpegFailure::Corrupt);
    EXPECT_FALSE(JpegSource::Open(std::shared_ptr<const PictureFile>(), why));
}

}  // namespace
}  // namespace pixmetra::test
