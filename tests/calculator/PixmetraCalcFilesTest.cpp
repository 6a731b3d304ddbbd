// pixmetra-calc on picture files: sizes from the headers, upright phone
// photos, one result per file, the print check and the listed papers.
#include "tests/header/HeaderFixtures.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

CommandRun RunCalc(const std::vector<std::string>& args)
{
    return RunCommand(PIXMETRA_CALC_PATH, args);
}

using CalcFiles = TempFolderTest;

TEST_F(CalcFiles, OneBlockPerFileUnderItsPath)
{
    const std::string png = Write("wide.png", Png(3000, 2000));
    const std::string gif = Write("small.gif", Gif(1000, 1000));
    const CommandRun run = RunCalc({"--mode", "pixels-dpi", "--dpi", "300", png, gif});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, png +
                           ":\n"
                           "Papiergrösse: 25.40 x 16.93 cm\n"
                           "Bildgrösse: 25.40 x 16.93 cm\n"
                           "Bildformat: 3000 x 2000 px\n"
                           "Auflösung: 300 x 300 dpi (sehr gut)\n"
                           "weisser Rand: 0 x 0 cm\n"
                           "Bildverlust: 0 x 0 cm\n"
                           "\n" +
                           gif +
                           ":\n"
                           "Papiergrösse: 8.46 x 8.46 cm\n"
                           "Bildgrösse: 8.46 x 8.46 cm\n"
                           "Bildformat: 1000 x 1000 px\n"
                           "Auflösung: 300 x 300 dpi (sehr gut)\n"
                           "weisser Rand: 0 x 0 cm\n"
                           "Bildverlust: 0 x 0 cm\n");
}

struct UprightCase {
    int orientation;
    std::string format;
};

// A phone held upright stores 4000 x 3000 and the turn 6 or 8: it prints as 3000 x 4000.
TEST_F(CalcFiles, TurnedPhotosCountUpright)
{
    const UprightCase cases[] = {{0, "4000 x 3000"}, {1, "4000 x 3000"}, {3, "4000 x 3000"}, {5, "3000 x 4000"},
                                 {6, "3000 x 4000"}, {7, "3000 x 4000"}, {8, "3000 x 4000"}};
    for (const UprightCase& c : cases) {
        const std::string path =
            Write("phone" + std::to_string(c.orientation) + ".jpg", Jpeg(4000, 3000, c.orientation, ByteOrder::Big));
        const CommandRun run = RunCalc({"--mode", "paper-pixels", "--paper", "10x15", path});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("Bildformat: " + c.format + " px\n"), std::string::npos) << c.orientation << run.out;
        // The paper follows the upright picture.
        const std::string paper = c.format == "3000 x 4000" ? "10.00 x 15.00" : "15.00 x 10.00";
        EXPECT_NE(run.out.find("Papiergrösse: " + paper + " cm\n"), std::string::npos) << c.orientation << run.out;
    }
}

TEST_F(CalcFiles, AnUnreadableFileIsNamedAndTheOthersGoOn)
{
    const std::string good = Write("good.bmp", BmpInfo(2000, -1000));
    const std::string text = Write("notes.txt", {'h', 'i'});
    const std::string huge = Write("huge.png", Png(30000, 100));
    const CommandRun run = RunCalc({"--mode", "pixels-dpi", "--dpi", "200", text, good, m_dir, huge});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pixmetra-calc: " + text +
                           ": kein Bild im Format JPEG, PNG, GIF, BMP, TIFF, WebP, HEIF oder AVIF\n"
                           "pixmetra-calc: " +
                           m_dir +
                           ": ist ein Ordner, keine Bilddatei\n"
                           "pixmetra-calc: " +
                           huge +
                           ": Bildformat 30000 x 100 px: Geben Sie bitte eine ganze Zahl zwischen 0 und 20000 ein.\n");
    EXPECT_EQ(run.out, good + ":\n"
                              "Papiergrösse: 25.40 x 12.70 cm\n"
                              "Bildgrösse: 25.40 x 12.70 cm\n"
                              "Bildformat: 2000 x 1000 px\n"
                              "Auflösung: 200 x 200 dpi (gut)\n"
                              "weisser Rand: 0 x 0 cm\n"
                              "Bildverlust: 0 x 0 cm\n");
}

TEST_F(CalcFiles, ATypedValueThatFailsIsReportedOnceForAll)
{
    const std::string a = Write("a.gif", Gif(100, 100));
    const std::string b = Write("b.gif", Gif(200, 100));
    const CommandRun run = RunCalc({"--mode", "pixels-dpi", "--dpi", "12,5", a, b});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "pixmetra-calc: --dpi: Geben Sie bitte eine ganze Zahl ein.\n");
}

TEST_F(CalcFiles, CsvHasAHeaderAndOneRowPerFile)
{
    const std::string a = Write("a,1.webp", WebPLossless(2048, 1536));
    const std::string b = Write("b.tif", Tiff(ByteOrder::Big, {{0x0100, 4, 1536}, {0x0101, 3, 2048}}));
    const CommandRun run = RunCalc({"--mode", "paper-pixels", "--paper", "13.33x10", "--accept-borders", "off",
                                    "--max-size", "off", "--csv", a, b});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "file,mode,paper_h,paper_v,image_h,image_v,format_h,format_v,resolution_h,resolution_v,"
                       "rating_h,rating_v,border_h,border_v,loss_h,loss_v\n"
                       "\"" +
                           a +
                           "\",Papiergrösse und Pixel,13.33,10.00,13.33,9.99,2048,1536,390,391,sehr gut,"
                           "sehr gut,0.00,0.00,13.33,-0.01\n" +
                           b +
                           ",Papiergrösse und Pixel,13.33,10.00,13.33,17.77,1536,2048,293,293,gut,gut,0.00,0.00,"
                           "13.33,7.77\n");
}

TEST_F(CalcFiles, JsonCarriesFileTurnInputsAndNumbers)
{
    const std::string path = Write("phone.jpg", Jpeg(4000, 3000, 6));
    const CommandRun run = RunCalc({"--mode", "pixels-dpi", "--dpi", "200x150", "--ccd", "bayer", "--json", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"file\":\"" + path +
                  "\",\"stored_pixels\":[4000,3000],\"orientation\":6,\"mode\":\"Pixel und DPI\","
                  "\"inputs\":{\"pixels\":[3000,4000],\"dpi\":[200,150],\"paper\":[0,0],\"ccd\":\"bayer\","
                  "\"keep_aspect\":true,\"accept_borders\":true,\"max_size\":true},"
                  "\"paper\":[\"29.51\",\"52.46\"],\"image\":[\"29.51\",\"52.46\"],\"format\":[\"3000\",\"4000\"],"
                  "\"resolution\":[\"200\",\"150\"],\"border\":[\"0\",\"0\"],\"loss\":[\"0\",\"0\"],"
                  "\"rating\":[\"gut\",\"ausreichend\"],"
                  "\"numbers\":{\"paper\":[29.51,52.46],\"image\":[29.51,52.46],\"format\":[3000,4000],"
                  "\"resolution\":[200,150],\"border\":[0,0],\"loss\":[0,0]}}\n");
}

TEST_F(CalcFiles, JsonErrorsAreJson)
{
    const CommandRun run = RunCalc({"--mode", "pixels-dpi", "--dpi", "300", "--json", m_dir + "/gone.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "{\"error\":\"pixmetra-calc: " + m_dir +
                           "/gone.png: Datei nicht gefunden\",\"program\":\"pixmetra-calc\",\"file\":\"" + m_dir +
                           "/gone.png\",\"reason\":\"Datei nicht gefunden\"}\n");
    const CommandRun missing = RunCalc({"--mode", "pixels-dpi", "--pixels", "3000", "--json"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "{\"error\":\"pixmetra-calc: --dpi: Bitte füllen Sie alle Felder aus. \","
                           "\"program\":\"pixmetra-calc\",\"option\":\"--dpi\","
                           "\"reason\":\"Bitte füllen Sie alle Felder aus. \"}\n");
}

TEST_F(CalcFiles, CheckListsEveryPaperAndTheLargestThatReaches)
{
    const std::string path = Write("photo.jpg", Jpeg(4000, 3000));
    const CommandRun run = RunCalc({"--check", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        run.out,
        path +
            ": 4000 x 3000 px\n"
            "  9x13    13.00 x 9.00 cm   mit Rand  847 x  847 dpi sehr gut     beschnitten  782 x  782 dpi sehr gut\n"
            "  10x15   15.00 x 10.00 cm  mit Rand  762 x  762 dpi sehr gut     beschnitten  677 x  677 dpi sehr gut\n"
            "  A6      14.80 x 10.50 cm  mit Rand  726 x  726 dpi sehr gut     beschnitten  686 x  686 dpi sehr gut\n"
            "  13x18   18.00 x 13.00 cm  mit Rand  586 x  586 dpi sehr gut     beschnitten  564 x  564 dpi sehr gut\n"
            "  15x20   20.00 x 15.00 cm  mit Rand  508 x  508 dpi sehr gut     beschnitten  508 x  508 dpi sehr gut\n"
            "  A5      21.00 x 14.80 cm  mit Rand  515 x  515 dpi sehr gut     beschnitten  484 x  484 dpi sehr gut\n"
            "  20x30   30.00 x 20.00 cm  mit Rand  381 x  381 dpi sehr gut     beschnitten  339 x  339 dpi sehr gut\n"
            "  Letter  27.94 x 21.59 cm  mit Rand  364 x  364 dpi sehr gut     beschnitten  353 x  353 dpi sehr gut\n"
            "  A4      29.70 x 21.00 cm  mit Rand  363 x  363 dpi sehr gut     beschnitten  342 x  342 dpi sehr gut\n"
            "  30x40   40.00 x 30.00 cm  mit Rand  254 x  254 dpi gut          beschnitten  254 x  254 dpi gut\n"
            "  A3      42.00 x 29.70 cm  mit Rand  257 x  257 dpi gut          beschnitten  242 x  242 dpi gut\n"
            "  30x45   45.00 x 30.00 cm  mit Rand  254 x  254 dpi gut          beschnitten  226 x  226 dpi gut\n"
            "  40x60   60.00 x 40.00 cm  mit Rand  191 x  191 dpi ausreichend  beschnitten  169 x  169 dpi "
            "ausreichend\n"
            "  A2      59.40 x 42.00 cm  mit Rand  181 x  181 dpi ausreichend  beschnitten  171 x  171 dpi "
            "ausreichend\n"
            "  grösstes Papier ab 200 dpi: mit Rand 30x45, beschnitten 30x45\n");
}

TEST_F(CalcFiles, CheckFollowsTheMinimumAndTheTurn)
{
    const std::string path = Write("upright.jpg", Jpeg(4000, 3000, 8));
    const CommandRun run = RunCalc({"--check", "--min-dpi", "300", "--csv", path});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string header = "file,width_px,height_px,paper,paper_h,paper_v,borders_dpi_h,borders_dpi_v,"
                               "borders_rating,cut_dpi_h,cut_dpi_v,cut_rating,min_dpi,largest_with_borders,"
                               "largest_cut\n";
    ASSERT_EQ(run.out.rfind(header, 0), 0u) << run.out;
    // Upright: the paper stays upright too; A4 is the largest that reaches 300 dpi either way.
    EXPECT_NE(run.out.find(path + ",3000,4000,A4,21.00,29.70,363,363,sehr gut,342,342,sehr gut,300,A4,A4\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(path + ",3000,4000,A2,42.00,59.40,181,181,ausreichend,171,171,ausreichend,300,A4,A4\n"),
              std::string::npos)
        << run.out;
}

TEST_F(CalcFiles, CheckAsJsonAndWithAFailingFile)
{
    const std::string path = Write("tiny.gif", Gif(300, 200));
    const CommandRun run = RunCalc({"--check", "--json", m_dir + "/none.gif", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("{\"error\":\"pixmetra-calc: " + m_dir + "/none.gif: Datei nicht gefunden\"", 0), 0u)
        << run.err;
    EXPECT_EQ(run.out.rfind("{\"file\":\"" + path +
                                "\",\"mode\":\"check\",\"inputs\":{\"pixels\":[300,200],\"stored_pixels\":[300,200],"
                                "\"orientation\":1,\"min_dpi\":200,\"ccd\":\"none\"},\"papers\":[{\"name\":\"9x13\","
                                "\"paper\":[\"13.00\",\"9.00\"],\"paper_cm\":[13.00,9.00],\"with_borders\":{"
                                "\"resolution\":[59,59],\"rating\":\"schwach\",\"reaches_min_dpi\":false},",
                            0),
              0u)
        << run.out;
    EXPECT_NE(run.out.find("\"largest\":{\"with_borders\":null,\"cut\":null}}\n"), std::string::npos) << run.out;
}

TEST(CalcPapers, ListsEveryPresetWithItsSize)
{
    const CommandRun run = RunCalc({"--list-papers"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "9x13    9 x 13 cm         Foto 9 x 13 cm\n"
                       "10x15   10 x 15 cm        Foto 10 x 15 cm\n"
                       "A6      10.5 x 14.8 cm    ISO A6\n"
                       "13x18   13 x 18 cm        Foto 13 x 18 cm\n"
                       "15x20   15 x 20 cm        Foto 15 x 20 cm\n"
                       "A5      14.8 x 21 cm      ISO A5\n"
                       "20x30   20 x 30 cm        Foto 20 x 30 cm\n"
                       "Letter  21.59 x 27.94 cm  US Letter\n"
                       "A4      21 x 29.7 cm      ISO A4\n"
                       "30x40   30 x 40 cm        Foto 30 x 40 cm\n"
                       "A3      29.7 x 42 cm      ISO A3\n"
                       "30x45   30 x 45 cm        Foto 30 x 45 cm\n"
                       "40x60   40 x 60 cm        Foto 40 x 60 cm\n"
                       "A2      42 x 59.4 cm      ISO A2\n");
    const CommandRun json = RunCalc({"--list-papers", "--json"});
    EXPECT_EQ(json.out.rfind("{\"papers\":[{\"name\":\"9x13\",\"description\":\"Foto 9 x 13 cm\",\"width_cm\":9,"
                             "\"height_cm\":13},",
                             0),
              0u)
        << json.out;
}

}  // namespace
}  // namespace pixmetra::test
