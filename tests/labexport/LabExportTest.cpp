// Lab files as a lab receives them: read back from the folder with libjpeg
// and lcms2, against the plan's pixels and the single print's raster.
#include "app/labexport/LabExport.h"

#include "app/labexport/LabJpeg.h"
#include "app/print/OutputFile.h"
#include "calculator/PaperPresets.h"
#include "picture/decode/PrintDecode.h"
#include "picture/decode/UprightPixels.h"
#include "tests/labexport/LabJpegProbe.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/printing/PrintFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <lcms2.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pixmetra {
namespace {

// Returns void because the ASSERT macros need that. A failure ends only this helper, and the
// calling test runs on with the failure recorded.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, just like one without content. Tests that compare
// two results therefore have to show by other means that the files exist.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The preset must exist, as its fields are read right after the check. EXPECT is used since ASSERT
// cannot stand in a function that returns a value.
LabPrint PrintOn(const std::string& picture, const char* preset, LabFit fit = LabFit::Borders, int copies = 1)
{
    const PaperPreset* paper = FindPaperPreset(preset);
    EXPECT_NE(paper, nullptr) << preset;
    return LabPrint{picture, paper->name, paper->widthCm, paper->heightCm, copies, fit};
}

// Centimetres to inches to pixels, rounded to the nearest: 15.2 cm at 300 dpi is 1795.3, so 1795.
// Worked out here apart from the exporter, so that a rounding change there shows up.
int ExpectedPixels(double cm, int dpi)
{
    return int(std::lround(cm / 2.54 * dpi));
}

// Sorted by name, so that lists can be compared directly. Hidden files and other endings are left
// out, so a leftover under another ending does not show here.
QStringList JpegsIn(const QString& folder)
{
    return QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
}

// Each test gets a new fixture and with it two empty folders, removed at its end. Source pictures
// and exported files are kept apart, so that listing m_out shows only what the export or the test
// itself put there.
class LabExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pictures.isValid());
        ASSERT_TRUE(m_out.isValid());
    }
    // A landscape picture as a JPEG file; orientation 1 writes no EXIF.
    std::string Picture(const QString& name, const QImage& image, int orientation = 1)
    {
        QByteArray jpeg = test::EncodeJpeg(image.convertToFormat(QImage::Format_RGB32), test::JpegKind::Baseline);
        // The fixture encoder gives an upright picture. The orientation is added to the finished
        // bytes and the pixels stay as stored, as in a camera file.
        if (orientation != 1)
            jpeg = test::WithExifOrientation(jpeg, orientation);
        const QString path = m_pictures.filePath(name);
        WriteBytes(path, jpeg);
        return path.toStdString();
    }
    LabExportRequest Request(std::vector<LabPrint> prints, int dpi = kLabDefaultDpi)
    {
        LabExportRequest request;
        request.folder = m_out.path().toStdString();
        request.prints = std::move(prints);
        request.dpi = dpi;
        return request;
    }
    std::string Out(const QString& name) const { return m_out.filePath(name).toStdString(); }

    QTemporaryDir m_pictures;
    QTemporaryDir m_out;
};

TEST_F(LabExportTest, EveryLabPaperGetsItsPixelsAtBothResolutions)
{
    // The names of the files hold the paper but not the resolution, so the second round meets the
    // files of the first. That is why overwriting is switched on below.
    const std::string picture = Picture("bild.jpg", test::LinedPicture(300, 200));
    for (const int dpi : {300, 240}) {
        SCOPED_TRACE(dpi);
        std::vector<LabPrint> prints;
        for (const PaperPreset& preset : PaperPresets()) {
            // Only papers with a roll width are lab papers here; the other presets are passed
            // over.
            if (preset.rollInches > 0.0)
                prints.push_back(PrintOn(picture, preset.name));
        }
        // Keeps the test from passing on an empty or nearly empty list, should the presets or the
        // filter change.
        ASSERT_GE(prints.size(), 10u);
        LabExportRequest request = Request(prints, dpi);
        request.overwrite = true;
        const LabExportResult result = ExportLabFiles(request);
        ASSERT_TRUE(result) << result.failure;
        // With one copy for each print there is one row for each print, in the same order, so
        // index i means the same in both lists.
        ASSERT_EQ(result.rows.size(), prints.size());
        for (std::size_t i = 0; i < prints.size(); ++i) {
            SCOPED_TRACE(prints[i].paperName);
            const test::JpegFacts facts = test::ReadJpegFacts(Out(QString::fromStdString(result.rows[i].file)));
            ASSERT_TRUE(facts.read);
            // A landscape picture gets a landscape file.
            const double longer = std::max(prints[i].paperWidthCm, prints[i].paperHeightCm);
            const double shorter = std::min(prints[i].paperWidthCm, prints[i].paperHeightCm);
            // The paper is given as portrait or landscape by its preset, while the file follows
            // the picture, so the sides are compared as longer and shorter.
            EXPECT_EQ(facts.width, ExpectedPixels(longer, dpi));
            EXPECT_EQ(facts.height, ExpectedPixels(shorter, dpi));
            EXPECT_EQ(result.rows[i].width, facts.width);
            EXPECT_EQ(result.rows[i].height, facts.height);
            EXPECT_EQ(facts.xDensity, dpi);
            EXPECT_EQ(facts.yDensity, dpi);
        }
    }
    // 10.2 x 15.2 cm: 1205 x 1795 at 300 dpi, 1004 x 1436 at 240.
    const test::JpegFacts tenByFifteen = test::ReadJpegFacts(Out("bild_foto-10x15.jpg"));
    EXPECT_EQ(tenByFifteen.width, 1436);  // at 240 dpi, the last run
    // The file of the 240 dpi round is still there under this name, so the request needs
    // overwriting. The lambda sets it in place.
    const LabExportResult at300 = ExportLabFiles([&] {
        LabExportRequest r = Request({PrintOn(picture, "foto-10x15")}, 300);
        r.overwrite = true;
        return r;
    }());
    ASSERT_TRUE(at300) << at300.failure;
    const test::JpegFacts facts = test::ReadJpegFacts(Out("bild_foto-10x15.jpg"));
    EXPECT_EQ(facts.width, 1795);
    EXPECT_EQ(facts.height, 1205);
}

TEST_F(LabExportTest, FileStoresResolutionProfileQualityAndFullChroma)
{
    const std::string picture = Picture("bild.jpg", test::GreenPatches(900, 600));
    const LabExportResult result = ExportLabFiles(Request({PrintOn(picture, "foto-9x13")}, 240));
    ASSERT_TRUE(result) << result.failure;
    const test::JpegFacts facts = test::ReadJpegFacts(Out("bild_foto-9x13.jpg"));
    ASSERT_TRUE(facts.read);
    // Unit 1 in the JFIF header means dots per inch. With another unit a reader would take the
    // same 240 for a different print size.
    EXPECT_EQ(facts.densityUnit, 1);
    EXPECT_EQ(facts.xDensity, 240);
    EXPECT_EQ(facts.yDensity, 240);
    EXPECT_FALSE(facts.hasExif);
    // Horizontal and vertical factor of the three components. All ones mean that colour is stored
    // for every pixel; with colour halved in both directions the list would start with 2, 2.
    EXPECT_EQ(facts.samplingFactors, (std::vector<int>{1, 1, 1, 1, 1, 1}));
    // libjpeg's luminance table at quality 95: its DC step of 16 scaled to 10 %.
    EXPECT_EQ(facts.lumaDcQuant, 2);

    ASSERT_FALSE(facts.icc.isEmpty());
    EXPECT_EQ(facts.icc, SrgbProfileBytes());
    // The profile is opened from the bytes in the file, which shows that lcms2 can parse what a
    // receiver gets and not only that the bytes match.
    cmsHPROFILE profile = cmsOpenProfileFromMem(facts.icc.constData(), cmsUInt32Number(facts.icc.size()));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(cmsGetColorSpace(profile), cmsSigRgbData);
    char description[256] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", description, sizeof description);
    EXPECT_NE(std::string(description).find("sRGB"), std::string::npos) << description;
    // A fixed stamp, not the time of writing: the same picture gives the same file.
    struct tm made {};
    ASSERT_TRUE(cmsGetHeaderCreationDateTime(profile, &made));
    // The struct tm counts years from 1900 and months from 0, so a stamp of 1 January 2000 reads
    // as 100, 0 and 1.
    EXPECT_EQ(made.tm_year + 1900, 2000);
    EXPECT_EQ(made.tm_mon, 0);
    EXPECT_EQ(made.tm_mday, 1);
    cmsCloseProfile(profile);
}

TEST_F(LabExportTest, TurnedPhotoIsWrittenUprightWithoutOrientation)
{
    // Stored landscape, left half red, right half blue; orientation 6 shows it
    // turned a quarter clockwise: portrait, red on top.
    QImage stored(600, 400, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x)
            stored.setPixel(x, y, qRgb(255, 0, 0));
    // Stretched fills the whole sheet, so no white border can fall on the points sampled below.
    const std::string picture = Picture("hoch.jpg", stored, 6);
    const LabExportResult result = ExportLabFiles(Request({PrintOn(picture, "foto-10x15", LabFit::Stretched)}));
    ASSERT_TRUE(result) << result.failure;
    const std::string path = Out("hoch_foto-10x15.jpg");
    const test::JpegFacts facts = test::ReadJpegFacts(path);
    // The pixels are already turned. If the tag were kept as well, a viewer that obeys it would
    // turn the picture a second time.
    EXPECT_FALSE(facts.hasExif);
    EXPECT_EQ(facts.width, 1205);
    EXPECT_EQ(facts.height, 1795);
    // QImage loads the pixels as stored and does not apply an orientation, so the size and colours
    // seen here are those really written.
    const QImage file(QString::fromStdString(path));
    ASSERT_EQ(file.size(), QSize(1205, 1795));
    // The colours meet near row 897, half of 1795. Rows 300 and 1500 lie well away from that edge,
    // and the loose limits leave room for JPEG loss.
    const QColor top = file.pixelColor(600, 300);
    const QColor bottom = file.pixelColor(600, 1500);
    EXPECT_GT(top.red(), 200);
    EXPECT_LT(top.blue(), 60);
    EXPECT_GT(bottom.blue(), 200);
    EXPECT_LT(bottom.red(), 60);
}

// Mean absolute difference per channel over the whole of two equal-sized images.
double MeanDifference(const QImage& a, const QImage& b)
{
    // Three bytes for each pixel in both images, whatever format they came in. Scan lines may be
    // padded at the end, so the loop runs over width times three and not over the length of the
    // line. The size of a bounds the reads in b, so b must not be smaller.
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0.0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    return sum / (double(x.width()) * x.height() * 3);
}

TEST_F(LabExportTest, CutFileShowsTheSinglePrintsPartCentred)
{
    // 2:1 onto 10 x 15 cut: the middle of the picture fills the file.
    const int width = 2000;
    const int height = 1000;
    const std::string picture = Picture("weit.jpg", test::LinedPicture(width, height));
    const LabPrint print = PrintOn(picture, "foto-10x15", LabFit::Cut);
    std::string failure;
    // The plan is asked for directly to learn which part of the picture was chosen. The export
    // below is given the same print and default resolution, and must show that same part.
    const std::optional<PlannedLabFile> plan = PlanLabFile(print, 300, 0, failure);
    ASSERT_TRUE(plan) << failure;
    const LabRaster& raster = plan->raster;
    EXPECT_EQ(raster.target.left, 0);
    EXPECT_EQ(raster.target.width, 1795);
    EXPECT_EQ(raster.target.height, 1205);
    // Centred: as much cut off on the left as on the right.
    EXPECT_LE(std::abs(raster.source.left - (width - raster.source.left - raster.source.width)), 1);

    const LabExportResult result = ExportLabFiles(Request({print}));
    ASSERT_TRUE(result) << result.failure;
    const QImage file(QString::fromStdString(Out("weit_foto-10x15.jpg")));
    ASSERT_EQ(file.size(), QSize(1795, 1205));

    // The single print's raster of the same plan, at the file's pixels.
    const PrintPicture single = DecodeForPrint(picture, raster.sheet, 300, 300);
    ASSERT_TRUE(single) << single.failure;
    // Turned upright first and scaled after, because the file's size refers to the upright
    // picture. Scaling makes the two the same size, as MeanDifference needs.
    const QImage upright = UprightImage(single.pixels, single.orientation)
                               .scaled(file.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // An average of 3 out of 255 lets JPEG loss and different resampling through, while a shifted
    // or wrongly scaled picture has its lines in other places. The line position below checks the
    // shift more sharply.
    EXPECT_LT(MeanDifference(file, upright), 3.0);

    // The down line a quarter in lies where the cut puts it.
    const double lineX = (width * test::kLineAt - raster.source.left) * 1795.0 / raster.source.width;
    double darkSum = 0.0;
    int darkCount = 0;
    for (int x = 0; x < file.width(); ++x) {
        // The line is several pixels wide after scaling and soft at its edges, so the mean of the
        // dark positions is taken as its centre. Without the count check below an absent line
        // would divide by zero.
        if (qGray(file.pixel(x, 900)) < 64) {
            darkSum += x;
            ++darkCount;
        }
    }
    ASSERT_GT(darkCount, 0);
    EXPECT_NEAR(darkSum / darkCount, lineX, 2.0);
}

TEST_F(LabExportTest, SmallPictureIsEnlargedAndRatedWeakWithNamesPerCopy)
{
    const std::string picture = Picture("klein.jpg", test::LinedPicture(300, 200));
    // 300 pixels over 15.2 cm are only about 50 to the inch, hence the weak rating. The file is
    // still made at the full 1795 x 1205, and the list states the 300 dpi of the file, not the 50
    // of the source.
    const LabExportResult result = ExportLabFiles(Request({PrintOn(picture, "foto-10x15", LabFit::Borders, 2)}));
    ASSERT_TRUE(result) << result.failure;
    // The first copy has no number and the second gets _2. This check also shows that both files
    // exist, which the comparison of their bytes could not tell.
    EXPECT_EQ(JpegsIn(m_out.path()), (QStringList{"klein_foto-10x15.jpg", "klein_foto-10x15_2.jpg"}));
    EXPECT_EQ(ReadBytes(QString::fromStdString(Out("klein_foto-10x15.jpg"))),
              ReadBytes(QString::fromStdString(Out("klein_foto-10x15_2.jpg"))));
    // Each copy has a file and a row of its own, so the copies column says 1 in both rows although
    // two were ordered. Compared byte for byte, including the CRLF line ends.
    EXPECT_EQ(ReadBytes(QString::fromStdString(Out("auftrag.csv"))).toStdString(),
              "file,paper,copies,pixels,dpi,rating\r\n"
              "klein_foto-10x15.jpg,foto-10x15,1,1795x1205,300,schwach\r\n"
              "klein_foto-10x15_2.jpg,foto-10x15,1,1795x1205,300,schwach\r\n");
}

TEST_F(LabExportTest, TakenNameStopsTheWholeRunUnlessOverwriting)
{
    const std::string first = Picture("a.jpg", test::LinedPicture(600, 400));
    const std::string second = Picture("b.jpg", test::GreenPatches(600, 400));
    const QString taken = QString::fromStdString(Out("b_foto-9x13.jpg"));
    WriteBytes(taken, "not a picture");
    // The taken name belongs to the second print and the first one is free. An export that checked
    // each name only when its turn came would already have written the first file.
    const LabExportRequest request = Request({PrintOn(first, "foto-9x13"), PrintOn(second, "foto-9x13")});

    const LabExportResult refused = ExportLabFiles(request);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.failure.find("b_foto-9x13.jpg"), std::string::npos) << refused.failure;
    // Nothing at all was written: not the free name, not the list.
    EXPECT_EQ(JpegsIn(m_out.path()), QStringList{"b_foto-9x13.jpg"});
    EXPECT_FALSE(QFile::exists(m_out.filePath("auftrag.csv")));
    EXPECT_EQ(ReadBytes(taken), "not a picture");

    LabExportRequest overwriting = request;
    overwriting.overwrite = true;
    const LabExportResult written = ExportLabFiles(overwriting);
    ASSERT_TRUE(written) << written.failure;
    EXPECT_TRUE(test::ReadJpegFacts(taken.toStdString()).read);

    // A list left from an earlier run is a taken name too.
    QFile::remove(m_out.filePath("a_foto-9x13.jpg"));
    QFile::remove(taken);
    const LabExportResult listTaken = ExportLabFiles(request);
    EXPECT_NE(listTaken.failure.find("auftrag.csv"), std::string::npos) << listTaken.failure;
    EXPECT_TRUE(JpegsIn(m_out.path()).isEmpty());
}

TEST_F(LabExportTest, SourcePictureIsNeverWrittenEvenWhenOverwriting)
{
    // b_foto-9x13.jpg is a picture of the order and, in its own folder, the
    // name b.jpg's file takes.
    const std::string a = Picture("b.jpg", test::LinedPicture(600, 400));
    const std::string named = Picture("b_foto-9x13.jpg", test::GreenPatches(600, 400));
    // Kept to compare the content afterwards, since a picture that was replaced would still exist
    // under its name.
    const QByteArray before = ReadBytes(QString::fromStdString(named));
    LabExportRequest request = Request({PrintOn(a, "foto-9x13"), PrintOn(named, "foto-10x15")});
    // Exporting into the folder of the sources makes the two meet: b.jpg on foto-9x13 gives
    // b_foto-9x13.jpg, which is the second picture of the order. Overwriting covers old exports
    // but must not reach a source.
    request.folder = m_pictures.path().toStdString();
    request.overwrite = true;
    const LabExportResult result = ExportLabFiles(request);
    EXPECT_FALSE(result);
    EXPECT_NE(result.failure.find("b_foto-9x13.jpg"), std::string::npos) << result.failure;
    EXPECT_EQ(ReadBytes(QString::fromStdString(named)), before);
}

TEST_F(LabExportTest, FolderThatCannotBeWrittenIsAnErrorWithAReason)
{
    const std::string picture = Picture("bild.jpg", test::LinedPicture(300, 200));
    const QString plainFile = m_out.filePath("datei");
    WriteBytes(plainFile, "x");
    struct Case {
        const char* what;
        std::string folder;
        const char* reason;
    };
    // The reasons are only parts of the message, enough to tell the cases apart by cause. A new
    // message may be worded differently around them but has to keep these words.
    std::vector<Case> cases = {
        {"missing", m_out.filePath("fehlt").toStdString(), "der Ordner fehlt"},
        {"a file", plainFile.toStdString(), "ist kein Ordner"},
        {"below a file", plainFile.toStdString() + "/unter", "kein Ordner"},
        {"no folder", "", "Kein Ordner"},
        // Even root makes no files in /proc.
        {"proc", "/proc", "/proc"},
    };
    const QString readOnly = m_out.filePath("nur-lesen");
    ASSERT_TRUE(QDir().mkdir(readOnly));
    // The folder can be listed and entered, but no file can be created in it.
    ASSERT_EQ(::chmod(readOnly.toLocal8Bit().constData(), 0555), 0);
    // Root is not held back by permission bits, so the export would succeed and the case would
    // fail for the wrong reason.
    if (::geteuid() != 0)
        cases.push_back({"read-only", readOnly.toStdString(), "keine Schreibberechtigung"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabExportRequest request = Request({PrintOn(picture, "foto-10x15")});
        request.folder = c.folder;
        const LabExportResult result = ExportLabFiles(request);
        EXPECT_FALSE(result);
        EXPECT_NE(result.failure.find(c.reason), std::string::npos) << result.failure;
    }
    ::chmod(readOnly.toLocal8Bit().constData(), 0755);
}

TEST_F(LabExportTest, KilledExportLeavesNoPartialFile)
{
    // Large enough that the kill lands while files are being written.
    const std::string picture = Picture("gross.jpg", test::LinedPicture(4000, 2700));
    // Counts over all three runs, because a run killed early may leave no file at all and then
    // proves nothing about finished ones.
    int finishedFiles = 0;
    // Killed at fixed times early on, and once the first file is there, so
    // that one kill lands between files however fast the machine is.
    for (const int delayMs : {30, 120, -1}) {
        SCOPED_TRACE(delayMs);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QProcess child;
        // The arguments follow the order the child expects: folder, picture, paper, number of
        // prints. Six separate prints keep it busy well after the first file appears.
        child.start(LAB_EXPORT_CHILD,
                    {folder.path(), QString::fromStdString(picture), "foto-30x45", QStringLiteral("6")});
        ASSERT_TRUE(child.waitForStarted());
        if (delayMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        } else {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            // Stops waiting as soon as a file is there, after two minutes, or when the child ends
            // by itself, so that a broken child does not hang the test.
            while (JpegsIn(folder.path()).empty() && std::chrono::steady_clock::now() < giveUp &&
                   child.state() == QProcess::Running) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        // On Unix this is SIGKILL, which the child can neither catch nor delay, so none of its own
        // cleanup runs. Whatever is in the folder afterwards was safe from a cut at that very
        // moment.
        child.kill();
        child.waitForFinished();
        // A child ended by a signal counts as crashed. A normal exit means the kill came too late
        // and nothing was interrupted, so the run cannot show anything.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "finished before the kill: " << child.exitCode() << child.readAllStandardError().toStdString();
        // Every file with a final name must be whole. The probe decodes to the last row and counts
        // a warning as not read, so a truncated file fails even if its header is fine.
        for (const QString& name : JpegsIn(folder.path())) {
            SCOPED_TRACE(name.toStdString());
            const test::JpegFacts facts = test::ReadJpegFacts(folder.filePath(name).toStdString());
            EXPECT_TRUE(facts.read);
            EXPECT_EQ(facts.width, 5409);
            EXPECT_EQ(facts.height, 3602);
            ++finishedFiles;
        }
    }
    // Some kill landed between files, not only before the first.
    EXPECT_GT(finishedFiles, 0);
    // Left alone, the same run finishes with every file.
    QTemporaryDir folder;
    QProcess child;
    // Shows that the child works at all; otherwise a child that never gets anywhere could pass for
    // one that was killed in time.
    child.start(LAB_EXPORT_CHILD, {folder.path(), QString::fromStdString(picture), "foto-30x45", "2"});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(JpegsIn(folder.path()).size(), 2);
}

TEST_F(LabExportTest, NewFileNeverReplacesWhatIsThere)
{
    const QString regular = m_out.filePath("da.jpg");
    WriteBytes(regular, "alt");
    // Opening a pipe for writing normally waits for a reader, so a writer that simply opened the
    // name would hang here instead of failing.
    const QString fifo = m_out.filePath("pipe.jpg");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString link = m_out.filePath("link.jpg");
    ASSERT_TRUE(QFile::link(regular, link));
    // The link points nowhere, so an existence check that follows links would call the name free,
    // and writing through it would create the file nirgends. The check after the loop looks for
    // that.
    const QString dangling = m_out.filePath("weg.jpg");
    ASSERT_TRUE(QFile::link(m_out.filePath("nirgends"), dangling));
    for (const QString& taken : {regular, fifo, link, dangling}) {
        SCOPED_TRACE(taken.toStdString());
        // The failure comes back as text and an empty text means success. The last argument is the
        // number of bytes in the data.
        const std::string failure = WriteNewOutputFile(taken.toStdString(), "neu", 3);
        EXPECT_NE(failure.find("gibt es schon"), std::string::npos) << failure;
    }
    EXPECT_EQ(ReadBytes(regular), "alt");
    EXPECT_FALSE(QFile::exists(m_out.filePath("nirgends")));

    EXPECT_EQ(WriteNewOutputFile(m_out.filePath("neu.jpg").toStdString(), "neu", 3), "");
    EXPECT_EQ(ReadBytes(m_out.filePath("neu.jpg")), "neu");
    EXPECT_NE(WriteNewOutputFile(m_out.filePath("fehlt/neu.jpg").toStdString(), "neu", 3).find("der Ordner fehlt"),
              std::string::npos);
    // Nothing is left beside them.
    EXPECT_TRUE(QDir(m_out.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(LabExportTest, PictureChangedSinceThePlanIsRefused)
{
    const std::string picture = Picture("bild.jpg", test::LinedPicture(600, 400));
    const LabPrint print = PrintOn(picture, "foto-10x15");
    std::string failure;
    const std::optional<PlannedLabFile> plan = PlanLabFile(print, 300, 0, failure);
    ASSERT_TRUE(plan) << failure;
    // The same path gets a picture with its sides swapped, 400 x 600 in place of 600 x 400. The
    // part chosen in the plan no longer fits it.
    Picture("bild.jpg", test::LinedPicture(400, 600));
    // Passing the identity from the plan lets the render step notice that the file is another one.
    // It must return no image, only the reason.
    const LabPixels pixels = RenderLabPixels(picture, plan->raster, nullptr, &plan->identity);
    EXPECT_TRUE(pixels.image.isNull());
    EXPECT_NE(pixels.failure.find("seit dem Berechnen geändert"), std::string::npos) << pixels.failure;
}

}  // namespace
}  // namespace pixmetra
