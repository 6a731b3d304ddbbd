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

// Runs the built program as a command, so the tests see what a caller sees: exit status, stdout
// and stderr. PIXMETRA_CALC_PATH has to be defined by the build as the path of that program.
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
    // Sizes are pixels / dpi * 2.54, cut after two decimals and not rounded: 3000 / 300 * 2.54 =
    // 25.40, while 1000 / 300 * 2.54 = 8.466 is printed as 8.46. Rounding would give 8.47 and
    // break the second block. A blank line separates the two blocks, and none follows the last.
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

// orientation is the EXIF value written into the test JPEG, format the pixel pair expected in the
// Bildformat row. The text of format also decides which paper direction the test expects.
struct UprightCase {
    int orientation;
    std::string format;
};

// A phone held upright stores 4000 x 3000 and the turn 6 or 8: it prints as 3000 x 4000.
TEST_F(CalcFiles, TurnedPhotosCountUpright)
{
    // EXIF values 5 to 8 include a quarter turn and so exchange width and height. The values 0, 1
    // and 3 leave 4000 x 3000 as stored, since a half turn (3) keeps the sides.
    const UprightCase cases[] = {{0, "4000 x 3000"}, {1, "4000 x 3000"}, {3, "4000 x 3000"}, {5, "3000 x 4000"},
                                 {6, "3000 x 4000"}, {7, "3000 x 4000"}, {8, "3000 x 4000"}};
    for (const UprightCase& c : cases) {
        // The orientation in the name gives each case a file of its own.
        const std::string path =
            Write("phone" + std::to_string(c.orientation) + ".jpg", Jpeg(4000, 3000, c.orientation, ByteOrder::Big));
        // The paper is typed upright as 10x15 and --max-size is left at its default, on, with
        // which the paper is turned to the picture. The landscape cases therefore expect 15.00 x
        // 10.00. With --max-size off the paper stays as typed, which the CSV test further down
        // relies on.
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
    // A negative height in a BMP header marks rows stored from top to bottom. The sign has to be
    // dropped before the calculation, so that 1000 rows at 200 dpi give 12.70 cm.
    const std::string good = Write("good.bmp", BmpInfo(2000, -1000));
    const std::string text = Write("notes.txt", {'h', 'i'});
    // The readable file stands between the two failing arguments, which proves that the run goes
    // on after a failure. Status 1 reports that something failed even though stdout carries a full
    // result.
    const CommandRun run = RunCalc({"--mode", "pixels-dpi", "--dpi", "200", text, good, m_dir});
    EXPECT_EQ(run.status, 1);
    // The messages follow the order of the arguments. A folder given without -r gets two lines,
    // the reason and then a hint that names the option.
    EXPECT_EQ(run.err, "pixmetra-calc: " + text +
                           ": kein Bild im Format JPEG, PNG, GIF, BMP, TIFF, WebP, HEIF, AVIF oder Kamera-RAW\n"
                           "pixmetra-calc: " +
                           m_dir +
                           ": ist ein Ordner, keine Bilddatei\n"
                           "pixmetra-calc: " +
                           m_dir + ": -r liest die Bilder im Ordner\n");
    EXPECT_EQ(run.out, good + ":\n"
                              "Papiergrösse: 25.40 x 12.70 cm\n"
                              "Bildgrösse: 25.40 x 12.70 cm\n"
                              "Bildformat: 2000 x 1000 px\n"
                              "Auflösung: 200 x 200 dpi (gut)\n"
                              "weisser Rand: 0 x 0 cm\n"
                              "Bildverlust: 0 x 0 cm\n");
}

// The form's 20000 is the range of typed values: a stitched panorama's own
// pixels count as they are, in every mode and in the print check.
TEST_F(CalcFiles, APanoramaOverTheTypedRangeIsCalculated)
{
    // The width is over the typed limit of 20000, yet the result is the usual arithmetic: 30000 /
    // 200 * 2.54 = 381.00 cm and 100 / 200 * 2.54 = 1.27 cm.
    const std::string pano = Write("pano.png", Png(30000, 100));
    const CommandRun dpi = RunCalc({"--mode", "pixels-dpi", "--dpi", "200", pano});
    EXPECT_EQ(dpi.status, 0) << dpi.err;
    EXPECT_EQ(dpi.err, "");
    EXPECT_EQ(dpi.out, pano + ":\n"
                              "Papiergrösse: 381.00 x 1.27 cm\n"
                              "Bildgrösse: 381.00 x 1.27 cm\n"
                              "Bildformat: 30000 x 100 px\n"
                              "Auflösung: 200 x 200 dpi (gut)\n"
                              "weisser Rand: 0 x 0 cm\n"
                              "Bildverlust: 0 x 0 cm\n");
    // The other direction in another mode: 45000 rows from the file meet a typed paper. Just the
    // pixel row is compared, as the point is that the height is neither refused nor capped.
    const CommandRun fit = RunCalc({"--mode", "paper-pixels", "--paper", "100x30", Write("tall.png", Png(100, 45000))});
    EXPECT_EQ(fit.status, 0) << fit.err;
    EXPECT_NE(fit.out.find("Bildformat: 100 x 45000 px\n"), std::string::npos) << fit.out;
    const CommandRun check = RunCalc({"--check", pano});
    EXPECT_EQ(check.status, 0) << check.err;
    // rfind with start position 0 can match at the beginning alone, so a result of 0 means that
    // the output starts with this line. The list of papers after it is left open.
    EXPECT_EQ(check.out.rfind(pano + ": 30000 x 100 px\n", 0), 0u) << check.out;
}

// Typed, the same number is refused as the window refuses it.
TEST_F(CalcFiles, TypedPixelsOverTheRangeAreStillRefused)
{
    const CommandRun run = RunCalc({"--mode", "pixels-dpi", "--dpi", "200", "--pixels", "30000x100"});
    // Status 2 marks a refused command line, in contrast to 1 for a file that cannot be read.
    // Nothing may reach stdout, so a script reading it gets no partial result.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "pixmetra-calc: --pixels: Geben Sie bitte eine ganze Zahl zwischen 0 und 20000 ein.\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(CalcFiles, ATypedValueThatFailsIsReportedOnceForAll)
{
    const std::string a = Write("a.gif", Gif(100, 100));
    const std::string b = Write("b.gif", Gif(200, 100));
    // The bad value applies to both files. The exact comparison of stderr allows one message
    // without a file name, so the typed value has to be judged once for the whole run; a check
    // repeated per file would report it twice.
    const CommandRun run = RunCalc({"--mode", "pixels-dpi", "--dpi", "12,5", a, b});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "pixmetra-calc: --dpi: Geben Sie bitte eine ganze Zahl ein.\n");
}

TEST_F(CalcFiles, CsvHasAHeaderAndOneRowPerFile)
{
    // The comma in the name forces the path into double quotes in the output; without them the row
    // would have one field too many. The row of b.tif shows that a path without a comma stays
    // unquoted.
    const std::string a = Write("a,1.webp", WebPLossless(2048, 1536));
    // 0x0100 and 0x0101 are the TIFF tags for width and height. One is stored as LONG (4) and the
    // other as SHORT (3), and both have to be read, here in big-endian order.
    const std::string b = Write("b.tif", Tiff(ByteOrder::Big, {{0x0100, 4, 1536}, {0x0101, 3, 2048}}));
    // With --max-size off the paper stays 13.33 x 10 for both pictures, although the second one is
    // upright. With borders off the picture fills the paper and the excess is cut away.
    const CommandRun run = RunCalc({"--mode", "paper-pixels", "--paper", "13.33x10", "--accept-borders", "off",
                                    "--max-size", "off", "--csv", a, b});
    EXPECT_EQ(run.status, 0) << run.err;
    // First row: the height is 1536 / 2048 * 13.33 = 9.997, cut to 9.99 cm. The vertical
    // resolution comes from that shortened value, 1536 / 9.99 * 2.54 = 390.5, hence 391 beside
    // 390, and the loss is 9.99 - 10.00 = -0.01 with no share cut. Second row: 2048 / 1536 * 13.33
    // gives 17.77 cm, the loss is a strip 13.33 wide and 7.77 high, and 7.77 / 17.77 = 43.7
    // percent goes at top and bottom.
    EXPECT_EQ(run.out, "file,mode,paper_h,paper_v,image_h,image_v,format_h,format_v,resolution_h,resolution_v,"
                       "rating_h,rating_v,border_h,border_v,loss_h,loss_v,cut_percent,cut_sides\n"
                       "\"" +
                           a +
                           "\",Papiergrösse und Pixel,13.33,10.00,13.33,9.99,2048,1536,390,391,sehr gut,"
                           "sehr gut,0.00,0.00,13.33,-0.01,0.0,none\n" +
                           b +
                           ",Papiergrösse und Pixel,13.33,10.00,13.33,17.77,1536,2048,293,293,gut,gut,0.00,0.00,"
                           "13.33,7.77,43.7,top_bottom\n");
}

TEST_F(CalcFiles, JsonCarriesFileTurnInputsAndNumbers)
{
    // Orientation 6 makes the two pixel pairs of the output differ: stored_pixels is [4000,3000]
    // as in the file, inputs.pixels is [3000,4000] as used in the calculation.
    const std::string path = Write("phone.jpg", Jpeg(4000, 3000, 6));
    // The two dpi values stand for the two directions, so the ratings can differ: 200 is gut and
    // 150 ausreichend. The bayer setting lowers the printable size: 3000 / 200 * 2.54 would be
    // 38.10 cm without it, and 29.51 is expected.
    const CommandRun run = RunCalc({"--mode", "pixels-dpi", "--dpi", "200x150", "--ccd", "bayer", "--json", path});
    EXPECT_EQ(run.status, 0) << run.err;
    // The results appear twice, as display text and under numbers as JSON numbers. The whole line
    // is compared, so a new, renamed or moved key has to be entered here too, as does a changed
    // default of keep_aspect, accept_borders or max_size, which this command does not set.
    EXPECT_EQ(run.out,
              "{\"file\":\"" + path +
                  "\",\"stored_pixels\":[4000,3000],\"orientation\":6,\"mode\":\"Pixel und DPI\","
                  "\"mode_code\":\"pixels-dpi\",\"inputs\":{\"pixels\":[3000,4000],\"dpi\":[200,150],\"paper\":[0,0],"
                  "\"ccd\":\"bayer\","
                  "\"keep_aspect\":true,\"accept_borders\":true,\"max_size\":true},"
                  "\"paper\":[\"29.51\",\"52.46\"],\"image\":[\"29.51\",\"52.46\"],\"format\":[\"3000\",\"4000\"],"
                  "\"resolution\":[\"200\",\"150\"],\"border\":[\"0\",\"0\"],\"loss\":[\"0\",\"0\"],"
                  "\"rating\":[\"gut\",\"ausreichend\"],\"rating_code\":[\"good\",\"sufficient\"],"
                  "\"numbers\":{\"paper\":[29.51,52.46],\"image\":[29.51,52.46],\"format\":[3000,4000],"
                  "\"resolution\":[200,150],\"border\":[0,0],\"loss\":[0,0]}}\n");
}

TEST_F(CalcFiles, JsonErrorsAreJson)
{
    const CommandRun run = RunCalc({"--mode", "pixels-dpi", "--dpi", "300", "--json", m_dir + "/gone.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The key error holds the complete message in its plain form, while program, file and reason
    // hold its parts, so that a reader need not split the text. The object goes to stderr and
    // stdout stays empty, as with plain messages.
    EXPECT_EQ(run.err, "{\"error\":\"pixmetra-calc: " + m_dir +
                           "/gone.png: Datei nicht gefunden\",\"program\":\"pixmetra-calc\",\"file\":\"" + m_dir +
                           "/gone.png\",\"reason\":\"Datei nicht gefunden\"}\n");
    // A required field left out gives status 1, not the 2 of a refused value, and the object
    // carries the key option in place of file.
    const CommandRun missing = RunCalc({"--mode", "pixels-dpi", "--pixels", "3000", "--json"});
    EXPECT_EQ(missing.status, 1);
    // The blank after the full stop belongs to the prompt and has to show up in both error and
    // reason.
    EXPECT_EQ(missing.err, "{\"error\":\"pixmetra-calc: --dpi: Bitte füllen Sie alle Felder aus. \","
                           "\"program\":\"pixmetra-calc\",\"option\":\"--dpi\","
                           "\"reason\":\"Bitte füllen Sie alle Felder aus. \"}\n");
}

// The table has a row per preset in the order of --list-papers, but with the papers turned to the
// landscape picture: pass-35x45 is 3.5 x 4.5 in that list and 4.50 x 3.50 here. A new, moved or
// resized preset therefore changes both expected texts.
TEST_F(CalcFiles, CheckListsEveryPaperAndTheLargestThatReaches)
{
    const std::string path = Write("photo.jpg", Jpeg(4000, 3000));
    const CommandRun run = RunCalc({"--check", path});
    // On foto-50x70 the table covers both sides of a rating step: 150 dpi is still ausreichend,
    // 145 is schwach. In the closing line foto-30x45 wins with 250 and 222 dpi, while foto-40x60
    // and A2 fall below the default minimum of 200. With a border it beats foto-30x40 because 4000
    // / 3000 * 30.5 makes the picture 40.66 cm wide instead of 40.60.
    EXPECT_EQ(run.status, 0) << run.err;
    // On pass-35x45 with a border, 4000 / 4.50 * 2.54 = 2258 dpi across; the height of 3.375 is
    // shortened to 3.37 cm, which gives 2261. Filling the paper makes the picture 4.66 cm wide:
    // 4000 / 4.66 * 2.54 = 2180 dpi, and (4.66 - 4.50) / 4.66 = 3.4 percent goes at left and
    // right. A paper longer in proportion than the picture loses top and bottom instead.
    EXPECT_EQ(run.out, path + ": 4000 x 3000 px\n"
                              "  pass-35x45  4.50 x 3.50 cm    mit Rand 2258 x 2261 dpi sehr gut     beschnitten 2180 "
                              "x 2177 dpi sehr gut      3.4 % links und rechts\n"
                              "  foto-9x13   12.70 x 8.90 cm   mit Rand  857 x  856 dpi sehr gut     beschnitten  800 "
                              "x  800 dpi sehr gut      6.5 % oben und unten\n"
                              "  foto-10x15  15.20 x 10.20 cm  mit Rand  748 x  747 dpi sehr gut     beschnitten  668 "
                              "x  668 dpi sehr gut     10.5 % oben und unten\n"
                              "  foto-13x18  17.80 x 12.70 cm  mit Rand  600 x  600 dpi sehr gut     beschnitten  571 "
                              "x  571 dpi sehr gut      4.9 % oben und unten\n"
                              "  foto-15x20  20.30 x 15.00 cm  mit Rand  508 x  508 dpi sehr gut     beschnitten  500 "
                              "x  501 dpi sehr gut      1.4 % oben und unten\n"
                              "  foto-20x30  30.50 x 20.30 cm  mit Rand  375 x  375 dpi sehr gut     beschnitten  333 "
                              "x  333 dpi sehr gut     11.2 % oben und unten\n"
                              "  foto-30x40  40.60 x 30.50 cm  mit Rand  250 x  250 dpi gut          beschnitten  250 "
                              "x  250 dpi gut           0.1 % links und rechts\n"
                              "  foto-30x45  45.80 x 30.50 cm  mit Rand  250 x  250 dpi gut          beschnitten  222 "
                              "x  222 dpi gut          11.2 % oben und unten\n"
                              "  foto-40x60  60.90 x 40.60 cm  mit Rand  188 x  188 dpi ausreichend  beschnitten  167 "
                              "x  167 dpi ausreichend  11.1 % oben und unten\n"
                              "  foto-50x70  70.00 x 50.80 cm  mit Rand  150 x  150 dpi ausreichend  beschnitten  145 "
                              "x  145 dpi schwach       3.2 % oben und unten\n"
                              "  foto-50x75  76.20 x 50.80 cm  mit Rand  150 x  150 dpi ausreichend  beschnitten  133 "
                              "x  133 dpi schwach      11.1 % oben und unten\n"
                              "  foto-60x90  90.00 x 61.00 cm  mit Rand  125 x  125 dpi schwach      beschnitten  113 "
                              "x  113 dpi schwach       9.6 % oben und unten\n"
                              "  2x2in       5.08 x 5.08 cm    mit Rand 2000 x 2000 dpi sehr gut     beschnitten 1501 "
                              "x 1500 dpi sehr gut     25.0 % links und rechts\n"
                              "  4x6in       15.24 x 10.16 cm  mit Rand  750 x  750 dpi sehr gut     beschnitten  667 "
                              "x  667 dpi sehr gut     11.1 % oben und unten\n"
                              "  5x7in       17.78 x 12.70 cm  mit Rand  600 x  600 dpi sehr gut     beschnitten  571 "
                              "x  572 dpi sehr gut      4.7 % oben und unten\n"
                              "  8x10in      25.40 x 20.32 cm  mit Rand  400 x  400 dpi sehr gut     beschnitten  375 "
                              "x  375 dpi sehr gut      6.2 % links und rechts\n"
                              "  Letter      27.94 x 21.59 cm  mit Rand  364 x  364 dpi sehr gut     beschnitten  353 "
                              "x  353 dpi sehr gut      2.9 % links und rechts\n"
                              "  8x12in      30.48 x 20.32 cm  mit Rand  375 x  375 dpi sehr gut     beschnitten  333 "
                              "x  333 dpi sehr gut     11.1 % oben und unten\n"
                              "  11x14in     35.56 x 27.94 cm  mit Rand  286 x  286 dpi gut          beschnitten  273 "
                              "x  273 dpi gut           4.5 % links und rechts\n"
                              "  foto-10x10  10.20 x 10.20 cm  mit Rand  996 x  996 dpi sehr gut     beschnitten  748 "
                              "x  747 dpi sehr gut     24.9 % links und rechts\n"
                              "  foto-20x20  20.30 x 20.30 cm  mit Rand  500 x  501 dpi sehr gut     beschnitten  375 "
                              "x  375 dpi sehr gut     25.0 % links und rechts\n"
                              "  foto-30x30  30.50 x 30.50 cm  mit Rand  333 x  333 dpi sehr gut     beschnitten  250 "
                              "x  250 dpi gut          25.0 % links und rechts\n"
                              "  foto-10x30  30.50 x 10.20 cm  mit Rand  748 x  747 dpi sehr gut     beschnitten  333 "
                              "x  333 dpi sehr gut     55.4 % oben und unten\n"
                              "  foto-20x60  60.90 x 20.30 cm  mit Rand  375 x  375 dpi sehr gut     beschnitten  167 "
                              "x  167 dpi ausreichend  55.6 % oben und unten\n"
                              "  A6          14.80 x 10.50 cm  mit Rand  726 x  726 dpi sehr gut     beschnitten  686 "
                              "x  686 dpi sehr gut      5.4 % oben und unten\n"
                              "  A5          21.00 x 14.80 cm  mit Rand  515 x  515 dpi sehr gut     beschnitten  484 "
                              "x  484 dpi sehr gut      6.0 % oben und unten\n"
                              "  A4          29.70 x 21.00 cm  mit Rand  363 x  363 dpi sehr gut     beschnitten  342 "
                              "x  342 dpi sehr gut      5.7 % oben und unten\n"
                              "  A3          42.00 x 29.70 cm  mit Rand  257 x  257 dpi gut          beschnitten  242 "
                              "x  242 dpi gut           5.7 % oben und unten\n"
                              "  A2          59.40 x 42.00 cm  mit Rand  181 x  181 dpi ausreichend  beschnitten  171 "
                              "x  171 dpi ausreichend   5.7 % oben und unten\n"
                              "  A1          84.10 x 59.40 cm  mit Rand  128 x  128 dpi schwach      beschnitten  121 "
                              "x  121 dpi schwach       5.8 % oben und unten\n"
                              "  grösstes Papier ab 200 dpi: mit Rand foto-30x45, beschnitten foto-30x45\n");
}

TEST_F(CalcFiles, CheckFollowsTheMinimumAndTheTurn)
{
    // Orientation 8 turns the stored 4000 x 3000 into 3000 x 4000, so the papers are expected
    // upright and the cut on A4 moves from top and bottom to left and right. Its 363 and 342 dpi
    // stay those of the landscape table.
    const std::string path = Write("upright.jpg", Jpeg(4000, 3000, 8));
    const CommandRun run = RunCalc({"--check", "--min-dpi", "300", "--csv", path});
    EXPECT_EQ(run.status, 0) << run.err;
    // A row stands for one file on one paper. min_dpi and the two columns of the largest papers
    // describe the file as a whole and so repeat from row to row, as the A4 and A2 rows below
    // show.
    const std::string header = "file,width_px,height_px,paper,paper_h,paper_v,borders_dpi_h,borders_dpi_v,"
                               "borders_rating,cut_dpi_h,cut_dpi_v,cut_rating,cut_percent,cut_sides,min_dpi,"
                               "largest_with_borders,largest_cut\n";
    // The test stops here if the header differs, since rows compared under other columns would say
    // nothing.
    ASSERT_EQ(run.out.rfind(header, 0), 0u) << run.out;
    // Upright: the paper stays upright too. A4 is the largest cut print that reaches 300 dpi; with a
    // border the 30 x 30 square prints the picture larger (22.9 x 30.5 cm) at 333 dpi.
    EXPECT_NE(run.out.find(path + ",3000,4000,A4,21.00,29.70,363,363,sehr gut,342,342,sehr gut,5.7,left_right,300,"
                                  "foto-30x30,A4\n"),
              std::string::npos)
        << run.out;
    // A2 reaches 181 and 171 dpi, below the minimum of 300, and still has its row: the minimum
    // decides the largest papers and does not filter the list.
    EXPECT_NE(run.out.find(path + ",3000,4000,A2,42.00,59.40,181,181,ausreichend,171,171,ausreichend,5.7,"
                                  "left_right,300,foto-30x30,A4\n"),
              std::string::npos)
        << run.out;
}

TEST_F(CalcFiles, CheckAsJsonAndWithAFailingFile)
{
    // 300 x 200 px is too small for the default minimum of 200 dpi on any preset. The best is
    // pass-35x45, the one with the shortest long side, at 300 / 4.50 * 2.54 = 169 dpi.
    const std::string path = Write("tiny.gif", Gif(300, 200));
    // The file that does not exist comes first, so the result for tiny.gif has to follow a
    // failure. Its object goes to stdout, the error object to stderr, and the status stays 1.
    const CommandRun run = RunCalc({"--check", "--json", m_dir + "/none.gif", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("{\"error\":\"pixmetra-calc: " + m_dir + "/none.gif: Datei nicht gefunden\"", 0), 0u)
        << run.err;
    // The rating and reaches_min_dpi are separate judgements: 169 dpi is sufficient and yet misses
    // 200. For the cut print, 200 px fill 3.50 cm and the picture becomes 5.25 cm wide, so 300 /
    // 5.25 * 2.54 = 145 dpi, and 0.75 / 5.25 = 14.3 percent is lost.
    EXPECT_EQ(
        run.out.rfind("{\"file\":\"" + path +
                          "\",\"mode\":\"check\",\"inputs\":{\"pixels\":[300,200],\"stored_pixels\":[300,200],"
                          "\"orientation\":1,\"min_dpi\":200,\"ccd\":\"none\"},\"papers\":[{\"name\":\"pass-35x45\","
                          "\"paper\":[\"4.50\",\"3.50\"],\"paper_cm\":[4.50,3.50],\"with_borders\":{"
                          "\"resolution\":[169,169],\"rating\":\"ausreichend\",\"rating_code\":\"sufficient\","
                          "\"reaches_min_dpi\":false},\"cut\":{\"resolution\":[145,145],\"rating\":\"schwach\","
                          "\"rating_code\":\"poor\",\"reaches_min_dpi\":false,\"cut_percent\":14.3,"
                          "\"cut_sides\":\"left_right\"}},{\"name\":\"foto-9x13\","
                          "\"paper\":[\"12.70\",\"8.90\"],\"paper_cm\":[12.70,8.90],\"with_borders\":{"
                          "\"resolution\":[60,60],\"rating\":\"schwach\",\"rating_code\":\"poor\","
                          "\"reaches_min_dpi\":false},\"cut\":{\"resolution\":[57,57],\"rating\":\"schwach\","
                          "\"rating_code\":\"poor\",\"reaches_min_dpi\":false,\"cut_percent\":4.9,"
                          "\"cut_sides\":\"left_right\"}},",
                      0),
        0u)
        << run.out;
    // When no paper reaches the minimum, both keys stay in the object and hold null instead of a
    // name.
    EXPECT_NE(run.out.find("\"largest\":{\"with_borders\":null,\"cut\":null}}\n"), std::string::npos) << run.out;
}

TEST(CalcPapers, ListsEveryPresetWithItsSize)
{
    const CommandRun run = RunCalc({"--list-papers"});
    EXPECT_EQ(run.status, 0);
    // Sizes are listed upright. Centimetres drop trailing zeros (15 x 20.3), while inches have two
    // decimals and are rounded: 3.5 / 2.54 = 1.378 gives 1.38. The picture sizes of the other
    // outputs are cut after two decimals instead, so the two kinds of formatting must not be
    // merged.
    EXPECT_EQ(run.out, "pass-35x45  3.5 x 4.5 cm      1.38 x 1.77 in     Passbild 35 x 45 mm\n"
                       "foto-9x13   8.9 x 12.7 cm     3.50 x 5.00 in     Foto 9 x 13\n"
                       "foto-10x15  10.2 x 15.2 cm    4.02 x 5.98 in     Foto 10 x 15\n"
                       "foto-13x18  12.7 x 17.8 cm    5.00 x 7.01 in     Foto 13 x 18\n"
                       "foto-15x20  15 x 20.3 cm      5.91 x 7.99 in     Foto 15 x 20\n"
                       "foto-20x30  20.3 x 30.5 cm    7.99 x 12.01 in    Foto 20 x 30\n"
                       "foto-30x40  30.5 x 40.6 cm    12.01 x 15.98 in   Foto 30 x 40\n"
                       "foto-30x45  30.5 x 45.8 cm    12.01 x 18.03 in   Foto 30 x 45\n"
                       "foto-40x60  40.6 x 60.9 cm    15.98 x 23.98 in   Foto 40 x 60\n"
                       "foto-50x70  50.8 x 70 cm      20.00 x 27.56 in   Foto 50 x 70\n"
                       "foto-50x75  50.8 x 76.2 cm    20.00 x 30.00 in   Foto 50 x 75\n"
                       "foto-60x90  61 x 90 cm        24.02 x 35.43 in   Foto 60 x 90\n"
                       "2x2in       5.08 x 5.08 cm    2.00 x 2.00 in     Passbild 2 x 2 Zoll\n"
                       "4x6in       10.16 x 15.24 cm  4.00 x 6.00 in     4 x 6 Zoll\n"
                       "5x7in       12.7 x 17.78 cm   5.00 x 7.00 in     5 x 7 Zoll\n"
                       "8x10in      20.32 x 25.4 cm   8.00 x 10.00 in    8 x 10 Zoll\n"
                       "Letter      21.59 x 27.94 cm  8.50 x 11.00 in    US Letter\n"
                       "8x12in      20.32 x 30.48 cm  8.00 x 12.00 in    8 x 12 Zoll\n"
                       "11x14in     27.94 x 35.56 cm  11.00 x 14.00 in   11 x 14 Zoll\n"
                       "foto-10x10  10.2 x 10.2 cm    4.02 x 4.02 in     Quadrat 10 x 10\n"
                       "foto-20x20  20.3 x 20.3 cm    7.99 x 7.99 in     Quadrat 20 x 20\n"
                       "foto-30x30  30.5 x 30.5 cm    12.01 x 12.01 in   Quadrat 30 x 30\n"
                       "foto-10x30  10.2 x 30.5 cm    4.02 x 12.01 in    Panorama 10 x 30\n"
                       "foto-20x60  20.3 x 60.9 cm    7.99 x 23.98 in    Panorama 20 x 60\n"
                       "A6          10.5 x 14.8 cm    4.13 x 5.83 in     ISO A6\n"
                       "A5          14.8 x 21 cm      5.83 x 8.27 in     ISO A5\n"
                       "A4          21 x 29.7 cm      8.27 x 11.69 in    ISO A4\n"
                       "A3          29.7 x 42 cm      11.69 x 16.54 in   ISO A3\n"
                       "A2          42 x 59.4 cm      16.54 x 23.39 in   ISO A2\n"
                       "A1          59.4 x 84.1 cm    23.39 x 33.11 in   ISO A1\n");
    const CommandRun json = RunCalc({"--list-papers", "--json"});
    // Two presets are enough to fix the keys and the number formats: 3.5 cm has no trailing zero,
    // 3.50 inches keeps it. Later presets can change without touching this text.
    EXPECT_EQ(json.out.rfind(
                  "{\"papers\":[{\"name\":\"pass-35x45\",\"group\":\"Foto\",\"description\":"
                  "\"Passbild 35 x 45 mm\",\"width_cm\":3.5,\"height_cm\":4.5,\"width_in\":1.38,\"height_in\":1.77},"
                  "{\"name\":\"foto-9x13\",\"group\":\"Foto\",\"description\":\"Foto 9 x 13\","
                  "\"width_cm\":8.9,\"height_cm\":12.7,\"width_in\":3.50,\"height_in\":5.00},",
                  0),
              0u)
        << json.out;
}

}  // namespace
}  // namespace pixmetra::test
