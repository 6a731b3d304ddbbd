// pixmetra-print with several prints: --sheet packs them onto pages of a
// PDF, --export writes the lab's files; both from pictures or an order file.
#include "app/printsheet/SheetOrder.h"
#include "calculator/PaperPresets.h"
#include "tests/printing/PdfProbe.h"
#include "tests/printing/PrintFixtures.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TempFolder.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

// At 100 dots per inch a millimetre is about 3.9 pixels.
constexpr int kRenderDpi = 100;

CommandRun RunPrint(const std::vector<std::string>& args)
{
    return RunCommand(PIXMETRA_PRINT_PATH, args);
}

// Gives -1 when pdfinfo fails or prints no page count, which no expected count equals, so the
// caller's comparison fails. The 6 is the length of "Pages:"; stoi skips the blanks after it and
// stops at the line's end.
int PdfPageCount(const std::string& pdf)
{
    const CommandRun info = RunCommand("/usr/bin/pdfinfo", {pdf});
    const std::size_t at = info.out.find("Pages:");
    if (info.status != 0 || at == std::string::npos)
        return -1;
    return std::stoi(info.out.substr(at + 6));
}

// Each test gets a landscape photo.jpg and an empty folder "lab" beside it for exports.
class SeveralPrints : public TempFolderTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the picture and the lab folder are made
        // and removed within its lifetime.
        TempFolderTest::SetUp();
        const QByteArray jpeg = JpegOf(LinedPicture(900, 600));
        m_picture = Write("photo.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
        // The export tests walk this folder and count its files, so it has to start out empty.
        std::filesystem::create_directory(Folder());
    }

    void TearDown() override
    {
        std::filesystem::remove_all(Folder());
        TempFolderTest::TearDown();
    }

    std::string WriteText(const std::string& name, const std::string& text)
    {
        return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // Derived from m_picture, so it is valid only once SetUp has written the picture.
    std::string Folder() { return std::filesystem::path(m_picture).parent_path().string() + "/lab"; }

    std::string m_picture;
};

struct OrderedPaper {
    std::string paper;  // a preset's name
    int copies;
    LabFit fit;
};

// One run of --sheet and the number of pages it must give. spacing is passed to the program as it
// stands and is either empty or an option with its value. Without viaOrderFile only prints[0]
// reaches the command line, so such a row must hold a single entry, or the image count would not
// match.
struct SheetCase {
    const char* name;
    const char* sheet;  // a preset's name
    std::vector<std::string> spacing;
    std::vector<OrderedPaper> prints;
    bool viaOrderFile;  // else one --paper with --copies
    int pages;
};

// SeveralPrints is a plain fixture, so the parameter is added through WithParamInterface instead
// of TestWithParam.
class SheetCases : public SeveralPrints, public ::testing::WithParamInterface<SheetCase> {};

// The pages the library's own plan of the same order makes, one image for
// each print, and each print's middle inked where that plan puts it on the
// first page.
TEST_P(SheetCases, PagesAndPrintsWhereTheLayoutSays)
{
    const SheetCase& row = GetParam();
    std::vector<std::string> args = {"--sheet", row.sheet};
    args.insert(args.end(), row.spacing.begin(), row.spacing.end());
    if (row.viaOrderFile) {
        // Builds one line for each entry, such as "photo.jpg;foto-10x15;1;Schnitt". The picture is
        // named without a folder, as the order file is written beside it.
        std::string order;
        for (const OrderedPaper& print : row.prints)
            order += "photo.jpg;" + print.paper + ";" + std::to_string(print.copies) +
                     (print.fit == LabFit::Cut ? ";Schnitt\n" : ";Rand\n");
        args.insert(args.end(), {"--order", WriteText("order.txt", order)});
    } else {
        args.insert(args.end(), {"--paper", row.prints[0].paper, "--copies", std::to_string(row.prints[0].copies)});
    }
    const std::string pdf = Path("sheets.pdf");
    args.insert(args.end(), {"--pdf", pdf});
    // With an order file the picture must not be given as well: the usage case OrderAndPicture
    // expects exit status 2 for that.
    if (!row.viaOrderFile)
        args.push_back(m_picture);
    const CommandRun run = RunPrint(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(PdfPageCount(pdf), row.pages);

    // The same order again, this time as items for the library. The plan made from them is what
    // the program's PDF is measured against.
    std::vector<SheetOrderItem> order;
    int copies = 0;
    for (const OrderedPaper& print : row.prints) {
        const PaperPreset* preset = FindPaperPreset(print.paper);
        ASSERT_NE(preset, nullptr) << print.paper;
        // The preset's sides stay in centimetres here, while the sheet below is converted to
        // millimetres.
        order.push_back({m_picture, print.paper, preset->widthCm, preset->heightCm, print.copies, print.fit, true});
        copies += print.copies;
    }
    // Counts copies and not order lines: two 9x13 and one 10x15 must give three images.
    EXPECT_EQ(int(PdfImages(pdf).size()), copies) << "one image for each print";
    const PaperPreset* sheet = FindPaperPreset(row.sheet);
    // The default spacing stands for what the program uses when no option is given. With
    // {"--margin", "0"} the value at index 1 replaces the margin; a row using another option would
    // need its own handling here.
    SheetSpacing spacing;
    if (row.spacing.size() == 2)
        spacing.margin = std::stod(row.spacing[1]);
    const PlannedSheets planned = PlanSheets(order, {sheet->widthCm * 10.0, sheet->heightCm * 10.0, false}, spacing);
    ASSERT_TRUE(planned.Ready());
    // Must stop the test on a mismatch, since sheets[0] is read below.
    ASSERT_EQ(int(planned.plan.sheets.size()), row.pages);

    const QImage render = RenderPdf(pdf, kRenderDpi);
    ASSERT_FALSE(render.isNull());
    for (const PlacedPrint& placed : planned.plan.sheets[0].prints) {
        const double x = placed.rect.left + placed.rect.width / 2;
        const double y = placed.rect.top + placed.rect.height / 2;
        // Looks for ink in a 4 mm square round the print's middle, about 16 pixels wide at this
        // resolution, so a small rounding of the position does not matter.
        EXPECT_TRUE(AnyInkIn(render, kRenderDpi, x - 2, y - 2, x + 2, y + 2))
            << "print " << placed.print << " copy " << placed.copy << " at " << x << ", " << y;
    }
}

// A third 10x15 no longer fits on the A4 page, hence two pages there. The prints are looked for on
// the first page; what lies on the second is covered by the page and image counts.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SheetCases,
    ::testing::Values(SheetCase{"FourNineByThirteenOnA4", "A4", {}, {{"foto-9x13", 4, LabFit::Borders}}, false, 1},
                      SheetCase{"TwoTenByFifteenOnA4", "A4", {}, {{"foto-10x15", 2, LabFit::Borders}}, false, 1},
                      SheetCase{"ThreeTenByFifteenOnTwo", "A4", {}, {{"foto-10x15", 3, LabFit::Borders}}, false, 2},
                      SheetCase{"SixPassportsWithoutMargin",
                                "foto-10x15",
                                {"--margin", "0"},
                                {{"pass-35x45", 6, LabFit::Borders}},
                                false,
                                1},
                      SheetCase{"MixedOrderWithBordersAndCut",
                                "A4",
                                {},
                                {{"foto-9x13", 2, LabFit::Borders}, {"foto-10x15", 1, LabFit::Cut}},
                                true,
                                1}),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

// The call itself is well formed, so the status is 1 and not the 2 of the usage cases, and the
// message has to say which picture does not fit.
TEST_F(SeveralPrints, APrintLargerThanThePageIsNamed)
{
    const CommandRun run = RunPrint({"--sheet", "foto-10x15", "--paper", "A4", "--pdf", Path("x.pdf"), m_picture});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("photo.jpg"), std::string::npos) << run.err;
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

// Needs no temporary folder: a.jpg, o.txt and the rest are mere names that the test never creates,
// as the calls must be refused for their arguments.
class UsageCases : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageCases, ExitTwo)
{
    const CommandRun run = RunPrint(GetParam().args);
    EXPECT_EQ(run.status, 2) << run.err;
    // rfind with position 0 tries the start of the text alone, so this asks whether the message
    // begins with the program's name.
    EXPECT_EQ(run.err.rfind("pixmetra-print: ", 0), 0u) << run.err;
}

// Each row is a call with something missing, at odds or out of range: --sheet without a --pdf,
// --gap or --overwrite with the wrong kind of output, a value given to the flag --overwrite, or
// zero copies.
INSTANTIATE_TEST_SUITE_P(
    Calls, UsageCases,
    ::testing::Values(
        UsageCase{"SheetWithoutOutput", {"--sheet", "A4", "--paper", "foto-9x13", "a.jpg"}},
        UsageCase{"SheetAndExport", {"--sheet", "A4", "--export", "d", "--paper", "A4", "a.jpg"}},
        UsageCase{"NoPaper", {"--sheet", "A4", "--pdf", "x.pdf", "a.jpg"}},
        UsageCase{"OrderAndPicture", {"--sheet", "A4", "--pdf", "x.pdf", "--order", "o.txt", "a.jpg"}},
        UsageCase{"CopiesZero", {"--export", "d", "--paper", "A4", "--copies", "0", "a.jpg"}},
        UsageCase{"GapWithExport", {"--export", "d", "--paper", "A4", "--gap", "2", "a.jpg"}},
        UsageCase{"OverwriteWithSheet", {"--sheet", "A4", "--pdf", "x.pdf", "--overwrite", "--paper", "A4", "a.jpg"}},
        UsageCase{"OverwriteWithValue", {"--export", "d", "--overwrite=yes", "--paper", "A4", "a.jpg"}},
        UsageCase{"CopiesWithoutSeveral",
                  {"--mode", "paper-pixels", "--paper", "A4", "--pdf", "x.pdf", "--copies", "2", "a.jpg"}},
        UsageCase{"ModeWithSheet",
                  {"--sheet", "A4", "--mode", "paper-pixels", "--paper", "A4", "--pdf", "x.pdf", "a.jpg"}}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// Two copies must give two picture files and a list. 1795 by 1205 pixels are 15.2 by 10.2 cm at
// 300 pixels per inch: 15.2 / 2.54 * 300 = 1795.3.
TEST_F(SeveralPrints, ExportWritesTheLabPixelsAndTheOrderList)
{
    const CommandRun run = RunPrint({"--export", Folder(), "--paper", "foto-10x15", "--copies", "2", m_picture});
    ASSERT_EQ(run.status, 0) << run.err;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        // The order list auftrag.csv lies in the same folder and is not counted.
        if (entry.path().extension() != ".jpg")
            continue;
        ++files;
        // The picture is landscape, so is its file.
        EXPECT_EQ(QImageReader(QString::fromStdString(entry.path().string())).size(), QSize(1795, 1205));
    }
    EXPECT_EQ(files, 2);
    std::ifstream list(Folder() + "/auftrag.csv");
    const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("1795"), std::string::npos) << text;
}

TEST_F(SeveralPrints, ExportFromAnOrderFileCutsWhereItSays)
{
    // The first line begins with # and must be skipped as a comment: two copies come from the
    // second line alone.
    const std::string order = WriteText("order.txt", "# Datei;Papier;Anzahl\nphoto.jpg;foto-13x18;2;Schnitt\n");
    const CommandRun run = RunPrint({"--export", Folder(), "--dpi", "240", "--order", order});
    ASSERT_EQ(run.status, 0) << run.err;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        if (entry.path().extension() != ".jpg")
            continue;
        ++files;
        // 17.8 x 12.7 cm (the preset is 5 x 7 in) at 240 dpi, turned to the landscape picture.
        EXPECT_EQ(QImageReader(QString::fromStdString(entry.path().string())).size(), QSize(1682, 1200));
    }
    EXPECT_EQ(files, 2);
}

// The first line is a good print and "Tapete" is no preset, so the message must count lines from 1
// and point at the second, and one good line must not make the run succeed.
TEST_F(SeveralPrints, AnOrderLineThatIsNoPrintIsNamedByItsLine)
{
    const std::string order = WriteText("order.txt", "photo.jpg;foto-10x15;1\nphoto.jpg;Tapete;1\n");
    const CommandRun run = RunPrint({"--sheet", "A4", "--pdf", Path("x.pdf"), "--order", order});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Zeile 2"), std::string::npos) << run.err;
}

// Three exports into one folder: the first fills it, the second must be refused, the third
// replaces.
TEST_F(SeveralPrints, ExportReplacesOnlyWhenAsked)
{
    ASSERT_EQ(RunPrint({"--export", Folder(), "--paper", "foto-10x15", m_picture}).status, 0);
    const std::string csv = Folder() + "/auftrag.csv";
    // With the list gone, the picture files are the names still taken. If the refused run brought
    // the list back, it would have written something before it noticed them.
    std::filesystem::remove(csv);
    const CommandRun again = RunPrint({"--export", Folder(), "--paper", "foto-10x15", m_picture});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("photo_"), std::string::npos) << again.err;
    EXPECT_FALSE(std::filesystem::exists(csv)) << "nothing is written when a name is taken";
    const CommandRun replaced = RunPrint({"--export", Folder(), "--paper", "foto-10x15", "--overwrite", m_picture});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_TRUE(std::filesystem::exists(csv));
}

TEST_F(SeveralPrints, ExportIntoAFolderThatCannotBeIsAnError)
{
    // A folder cannot be made beneath a plain file, whatever rights the user running the test has.
    const std::string file = WriteText("plain.txt", "x");
    const CommandRun run = RunPrint({"--export", file + "/lab", "--paper", "foto-10x15", m_picture});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.err.empty());
}

}  // namespace
}  // namespace pixmetra::test
