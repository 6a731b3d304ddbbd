// Runs the built pixmetra-calc and checks what it prints and returns.
#include "res/ModeTexts.h"
#include "tests/support/CommandRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pixmetra::res::kModeDpiAndPaper;
using pixmetra::res::kModePaperAndPixels;
using pixmetra::res::kModePixelsAndDpi;
using pixmetra::test::CommandRun;

// Starts the program anew for each call, so no state passes from one test to the next. Arguments
// go in as a list with one entry per argument, which lets a value contain blanks, as the German
// mode names do. The returned run holds the exit status and both output streams separately.
CommandRun RunCalc(const std::vector<std::string>& args)
{
    return pixmetra::test::RunCommand(PIXMETRA_CALC_PATH, args);
}

// One successful call: the arguments and the complete text expected on stdout.
struct RowsCase {
    const char* name;
    std::vector<std::string> args;
    // Compared in full, so blanks, units, decimals and the final line break all count.
    std::string out;
};

// Makes a failing case print its name and not the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const RowsCase& c)
{
    return out << c.name;
}

class CalcRows : public ::testing::TestWithParam<RowsCase> {};

// Success means three things together: status 0, an empty stderr and exactly the expected rows.
// The status check also prints stderr, so an unexpected refusal explains itself in the test
// report.
TEST_P(CalcRows, PrintsTheSixRows)
{
    const RowsCase& c = GetParam();
    const CommandRun run = RunCalc(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
}

// Pixels and dpi are rounded, centimetres are cut. 29.7 / 2.54 * 150 = 1753.9 gives 1754 px, while
// 1550 px at 100 dpi is 39.37 cm by arithmetic and appears as 39.36, so a change to rounding would
// break that row. With bayer, 10 cm at 254 dpi needs 1291 px instead of 1000, and 3000 px at 300
// dpi shrink from 25.40 to 19.67 cm. A4 kept upright is 21 cm wide, so the picture is 21 * 2000 /
// 3000 = 14 cm high and 29.70 - 14.00 = 15.70 cm of border remain. Direct modes print borders as
// 0, the fit as 0.00.
INSTANTIATE_TEST_SUITE_P(
    Modes, CalcRows,
    ::testing::Values(
        RowsCase{"DpiAndPaper",
                 {"--mode", kModeDpiAndPaper, "--paper", "20x30", "--dpi", "300x300"},
                 "Papiergrösse: 20.00 x 30.00 cm\n"
                 "Bildgrösse: 20.00 x 30.00 cm\n"
                 "Bildformat: 2362 x 3543 px\n"
                 "Auflösung: 300 x 300 dpi (sehr gut)\n"
                 "weisser Rand: 0 x 0 cm\n"
                 "Bildverlust: 0 x 0 cm\n"},
        RowsCase{"DpiAndPaperBayerAlias",
                 {"--mode", "dpi-paper", "--paper", "10x10", "--dpi", "254x254", "--ccd", "bayer"},
                 "Papiergrösse: 10.00 x 10.00 cm\n"
                 "Bildgrösse: 10.00 x 10.00 cm\n"
                 "Bildformat: 1291 x 1291 px\n"
                 "Auflösung: 254 x 254 dpi (gut)\n"
                 "weisser Rand: 0 x 0 cm\n"
                 "Bildverlust: 0 x 0 cm\n"},
        RowsCase{"PixelsAndDpi",
                 {"--mode", kModePixelsAndDpi, "--pixels", "1550x1550", "--dpi", "100x100"},
                 "Papiergrösse: 39.36 x 39.36 cm\n"
                 "Bildgrösse: 39.36 x 39.36 cm\n"
                 "Bildformat: 1550 x 1550 px\n"
                 "Auflösung: 100 x 100 dpi (schwach)\n"
                 "weisser Rand: 0 x 0 cm\n"
                 "Bildverlust: 0 x 0 cm\n"},
        RowsCase{"PixelsAndDpiBayerAlias",
                 {"--mode=pixels-dpi", "--pixels= 3000x2000 ", "--dpi", "300X+300", "--ccd", "bayer"},
                 "Papiergrösse: 19.67 x 13.11 cm\n"
                 "Bildgrösse: 19.67 x 13.11 cm\n"
                 "Bildformat: 3000 x 2000 px\n"
                 "Auflösung: 300 x 300 dpi (sehr gut)\n"
                 "weisser Rand: 0 x 0 cm\n"
                 "Bildverlust: 0 x 0 cm\n"},
        RowsCase{"PaperAndPixelsNegativeOverhang",
                 {"--mode", kModePaperAndPixels, "--pixels", "2048x1536", "--paper", "13.33x10", "--accept-borders",
                  "off", "--max-size", "off"},
                 "Papiergrösse: 13.33 x 10.00 cm\n"
                 "Bildgrösse: 13.33 x 9.99 cm\n"
                 "Bildformat: 2048 x 1536 px\n"
                 "Auflösung: 390 x 391 dpi (sehr gut)\n"
                 "weisser Rand: 0.00 x 0.00 cm\n"
                 "Bildverlust: 13.33 x -0.01 cm\n"},
        RowsCase{"AxesRatedApart",
                 {"--mode", "pixels-dpi", "--pixels", "3000x2000", "--dpi", "300x200"},
                 "Papiergrösse: 25.40 x 25.40 cm\n"
                 "Bildgrösse: 25.40 x 25.40 cm\n"
                 "Bildformat: 3000 x 2000 px\n"
                 "Auflösung: 300 x 200 dpi (sehr gut x gut)\n"
                 "weisser Rand: 0 x 0 cm\n"
                 "Bildverlust: 0 x 0 cm\n"},
        RowsCase{"OneValueStandsForBoth",
                 {"--mode", "pixels-dpi", "--pixels", "1000", "--dpi=300"},
                 "Papiergrösse: 8.46 x 8.46 cm\n"
                 "Bildgrösse: 8.46 x 8.46 cm\n"
                 "Bildformat: 1000 x 1000 px\n"
                 "Auflösung: 300 x 300 dpi (sehr gut)\n"
                 "weisser Rand: 0 x 0 cm\n"
                 "Bildverlust: 0 x 0 cm\n"},
        RowsCase{"SharpSModeNameAndPreset",
                 {"--mode", "DPI und Papiergröße", "--paper", "a4", "--dpi", "150"},
                 "Papiergrösse: 21.00 x 29.70 cm\n"
                 "Bildgrösse: 21.00 x 29.70 cm\n"
                 "Bildformat: 1240 x 1754 px\n"
                 "Auflösung: 150 x 150 dpi (ausreichend)\n"
                 "weisser Rand: 0 x 0 cm\n"
                 "Bildverlust: 0 x 0 cm\n"},
        // A preset turns with the picture like a typed paper.
        RowsCase{"PresetTurnedToThePicture",
                 {"--mode", "Papiergröße und Pixel", "--pixels", "3000x2000", "--paper", "10x15"},
                 "Papiergrösse: 15.00 x 10.00 cm\n"
                 "Bildgrösse: 15.00 x 10.00 cm\n"
                 "Bildformat: 3000 x 2000 px\n"
                 "Auflösung: 508 x 508 dpi (sehr gut)\n"
                 "weisser Rand: 0.00 x 0.00 cm\n"
                 "Bildverlust: 0.00 x 0.00 cm\n"},
        RowsCase{"PresetKeptUprightWithoutMaxSize",
                 {"--mode", "paper-pixels", "--pixels", "3000x2000", "--paper", "A4", "--max-size", "off"},
                 "Papiergrösse: 21.00 x 29.70 cm\n"
                 "Bildgrösse: 21.00 x 14.00 cm\n"
                 "Bildformat: 3000 x 2000 px\n"
                 "Auflösung: 363 x 363 dpi (sehr gut)\n"
                 "weisser Rand: 21.00 x 15.70 cm\n"
                 "Bildverlust: 0.00 x 0.00 cm\n"},
        // All three options are on unless switched off: the paper is turned.
        RowsCase{"PaperAndPixelsDefaults",
                 {"--mode", "paper-pixels", "--pixels", "3000x2000", "--paper", "10x15"},
                 "Papiergrösse: 15.00 x 10.00 cm\n"
                 "Bildgrösse: 15.00 x 10.00 cm\n"
                 "Bildformat: 3000 x 2000 px\n"
                 "Auflösung: 508 x 508 dpi (sehr gut)\n"
                 "weisser Rand: 0.00 x 0.00 cm\n"
                 "Bildverlust: 0.00 x 0.00 cm\n"},
        RowsCase{"PaperAndPixelsStretched",
                 {"--mode", "paper-pixels", "--pixels", "3000x2000", "--paper", "20x10", "--keep-aspect", "off"},
                 "Papiergrösse: 20.00 x 10.00 cm\n"
                 "Bildgrösse: 20.00 x 10.00 cm\n"
                 "Bildformat: 3000 x 2000 px\n"
                 "Auflösung: 381 x 508 dpi (sehr gut)\n"
                 "weisser Rand: 0.00 x 0.00 cm\n"
                 "Bildverlust: 0.00 x 0.00 cm\n"}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

// Compares the whole object as one string, so the order of the keys and the number of decimals are
// fixed for whoever reads the output. The result rows appear twice, as quoted texts and under
// "numbers" as bare numbers with the same digits. Inputs that were not given still appear, here
// the dpi as 0 and 0.
TEST(CalcJson, PrintsModeInputsTextsRatingAndNumbersAsOneObject)
{
    // Only the borders are switched off. The other two options are left out and must show up as
    // true among the inputs.
    const CommandRun run = RunCalc({"--mode", "paper-pixels", "--pixels", "2000x2000", "--paper", "4.02x4.02",
                                    "--accept-borders", "off", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The image is 4.01 cm wide on paper of 4.02 cm, which gives the overhang of -0.01 by 4.02
    // under "loss". The dpi follow from the image as shown: 2000 * 2.54 / 4.01 = 1266.8 rounds to
    // 1267, and 2000 * 2.54 / 4.02 = 1263.7 rounds to 1264. That is why the two axes differ
    // although pixels and paper are square.
    EXPECT_EQ(run.out,
              "{\"mode\":\"Papiergrösse und Pixel\",\"mode_code\":\"paper-pixels\",\"inputs\":{\"pixels\":[2000,2000],"
              "\"dpi\":[0,0],"
              "\"paper\":[4.02,4.02],\"ccd\":\"none\",\"keep_aspect\":true,\"accept_borders\":false,"
              "\"max_size\":true},"
              "\"paper\":[\"4.02\",\"4.02\"],\"image\":[\"4.01\",\"4.02\"],\"format\":[\"2000\",\"2000\"],"
              "\"resolution\":[\"1267\",\"1264\"],\"border\":[\"0.00\",\"0.00\"],\"loss\":[\"-0.01\",\"4.02\"],"
              "\"rating\":[\"sehr gut\",\"sehr gut\"],\"rating_code\":[\"very_good\",\"very_good\"],"
              "\"cut\":{\"percent\":0.0,\"sides\":\"none\"},"
              "\"numbers\":{\"paper\":[4.02,4.02],\"image\":[4.01,4.02],\"format\":[2000,2000],"
              "\"resolution\":[1267,1264],\"border\":[0.00,0.00],\"loss\":[-0.01,4.02]}}\n");
}

// One refused call with its exit status and the beginning of its error text. Giving only the
// beginning lets a case ignore what follows, such as the usage text after a malformed call.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    // In these cases 1 stands for a well formed call that cannot be carried out, because an input
    // is missing or zero or a picture file is not found. 2 stands for a call that is itself wrong,
    // such as an unknown option, a value that is no number or one out of range.
    int status;
    std::string errStart;  // stderr begins with this
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c)
{
    return out << c.name;
}

// The opening words of the usage text, enough to recognise it on either stream.
const std::string kUsage = "Aufruf: pixmetra-calc";

class CalcFailure : public ::testing::TestWithParam<FailureCase> {};

// A refused call must leave stdout empty, so a script that reads the results never receives half
// of them. The explanation goes to stderr.
TEST_P(CalcFailure, PrintsNoResultsAndExplainsOnStderr)
{
    const FailureCase& c = GetParam();
    const CommandRun run = RunCalc(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    // Compares just the leading part. If stderr is shorter than the expected beginning, substr
    // returns what there is and the comparison fails in the normal way.
    EXPECT_EQ(run.err.substr(0, c.errStart.size()), c.errStart) << run.err;
}

// The cases move from missing values through bad numbers to options that do not fit together. The
// limits are visible in the messages: 25000 px exceeds 20000, and 10000.5 cm exceeds 10000. An
// option counts as repeated whatever its spelling, so "--dpi 300" with "--dpi=200" is refused, and
// so is "-h" with "--help". Once --json has been given, the error itself is a JSON object, still
// on stderr, which is why two cases expect a brace first. The last case shows that 3000x2000
// without --pixels is looked up as a file and ends with status 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcFailure,
    ::testing::Values(
        FailureCase{"MissingDpi",
                    {"--mode", "pixels-dpi", "--pixels", "3000x2000"},
                    1,
                    "pixmetra-calc: --dpi: Bitte füllen Sie alle Felder aus. \n"},
        FailureCase{"ZeroPaperSide",
                    {"--mode", "paper-pixels", "--pixels", "3000x2000", "--paper", "20x0"},
                    1,
                    "pixmetra-calc: --paper: Bitte füllen Sie alle Felder aus. \n"},
        FailureCase{"ZeroPixels",
                    {"--mode", "paper-pixels", "--pixels", "0", "--paper", "A4"},
                    1,
                    "pixmetra-calc: --pixels: Bitte füllen Sie alle Felder aus. \n"},
        FailureCase{"CommaInPaper",
                    {"--mode", "dpi-paper", "--paper", "12,5x10", "--dpi", "300x300"},
                    2,
                    "pixmetra-calc: --paper: Geben Sie bitte eine Zahl ein.\n"},
        FailureCase{"EmptyDpi",
                    {"--mode", "pixels-dpi", "--pixels", "3000x2000", "--dpi", "x300"},
                    2,
                    "pixmetra-calc: --dpi: Geben Sie bitte eine ganze Zahl ein.\n"},
        FailureCase{"PixelsOutOfRange",
                    {"--mode", "pixels-dpi", "--pixels", "25000x2000", "--dpi", "300x300"},
                    2,
                    "pixmetra-calc: --pixels: Geben Sie bitte eine ganze Zahl zwischen 0 und 20000 ein.\n"},
        FailureCase{"PaperOutOfRange",
                    {"--mode", "dpi-paper", "--paper", "10000.5x10", "--dpi", "300x300"},
                    2,
                    "pixmetra-calc: --paper: Geben Sie bitte eine Zahl zwischen 0 und 10000 ein.\n"},
        FailureCase{"UnknownMode",
                    {"--mode", "pixel und dpi", "--pixels", "3000x2000", "--dpi", "300x300"},
                    2,
                    "pixmetra-calc: --mode: Bitte wählen Sie die bekannten Bilddaten. "},
        FailureCase{"SharpSOnlyInModeNames",
                    {"--mode", "Pixel und dpi", "--pixels", "3000x2000", "--dpi", "300x300"},
                    2,
                    "pixmetra-calc: --mode: "},
        FailureCase{"MissingMode", {"--pixels", "3000x2000"}, 2, "pixmetra-calc: --mode: "},
        FailureCase{"UnknownOption", {"--mode", "pixels-dpi", "--inch", "3"}, 2, "pixmetra-calc: --inch: "},
        FailureCase{
            "TwoSeparators", {"--mode", "pixels-dpi", "--pixels", "3000x2000x1"}, 2, "pixmetra-calc: --pixels: "},
        FailureCase{"MissingValue", {"--mode", "pixels-dpi", "--dpi"}, 2, "pixmetra-calc: --dpi: "},
        FailureCase{"BadSwitch", {"--mode", "pixels-dpi", "--keep-aspect", "yes"}, 2, "pixmetra-calc: --keep-aspect: "},
        FailureCase{"BadSensor", {"--mode", "pixels-dpi", "--ccd", "cmos"}, 2, "pixmetra-calc: --ccd: "},
        FailureCase{"UnknownPaperName",
                    {"--mode", "dpi-paper", "--paper", "A7", "--dpi", "300"},
                    2,
                    "pixmetra-calc: --paper: unbekannter Papiername: A7 (die Namen zeigt --list-papers)\n"},
        FailureCase{"OptionTwice",
                    {"--mode", "pixels-dpi", "--dpi", "300", "--pixels", "10", "--dpi=200"},
                    2,
                    "pixmetra-calc: --dpi: die Option ist zweimal angegeben\n"},
        FailureCase{
            "FlagTwice", {"--mode", "pixels-dpi", "--json", "--json"}, 2, "{\"error\":\"pixmetra-calc: --json: "},
        FailureCase{"HelpTwice", {"-h", "--help"}, 2, "pixmetra-calc: --help: die Option ist zweimal angegeben\n"},
        FailureCase{
            "CsvAndJson", {"--mode", "pixels-dpi", "--csv", "--json"}, 2, "{\"error\":\"pixmetra-calc: --json: "},
        FailureCase{"FlagWithValue", {"--mode", "pixels-dpi", "--csv=yes"}, 2, "pixmetra-calc: --csv: "},
        FailureCase{
            "MinDpiWithoutCheck", {"--mode", "pixels-dpi", "--min-dpi", "300"}, 2, "pixmetra-calc: --min-dpi: "},
        FailureCase{"CheckWithoutFiles", {"--check"}, 2, "pixmetra-calc: --check: keine Bilddatei angegeben\n"},
        FailureCase{"CheckWithPaper", {"--check", "--paper", "A4", "x.jpg"}, 2, "pixmetra-calc: --paper: "},
        FailureCase{"BadMinDpi",
                    {"--check", "--min-dpi", "0", "x.jpg"},
                    2,
                    "pixmetra-calc: --min-dpi: Geben Sie bitte eine ganze Zahl zwischen 1 und 1000 ein.\n"},
        FailureCase{
            "FilesWithPixels", {"--mode", "pixels-dpi", "--pixels", "10", "x.jpg"}, 2, "pixmetra-calc: --pixels: "},
        FailureCase{"FilesInDpiAndPaper", {"--mode", "dpi-paper", "x.jpg"}, 2, "pixmetra-calc: --mode: "},
        // An argument that is no option names a picture file.
        FailureCase{"StrayArgumentIsAFile",
                    {"--mode", "pixels-dpi", "--dpi", "300", "3000x2000"},
                    1,
                    "pixmetra-calc: 3000x2000: Datei nicht gefunden\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Separates two kinds of refusal. "3000x" has the right form with an empty second value and gets
// only its message, while "3000x2000x1" has one separator too many and gets the usage text as
// well.
TEST(CalcUsage, MalformedCallsShowTheUsage)
{
    const CommandRun run = RunCalc({"--mode", "pixels-dpi", "--pixels", "3000x"});
    EXPECT_EQ(run.err.find(kUsage), std::string::npos) << "a value the window refuses is no malformed call";
    // Searched for anywhere in stderr, because the message about the option comes first.
    const CommandRun malformed = RunCalc({"--mode", "pixels-dpi", "--pixels", "3000x2000x1"});
    EXPECT_NE(malformed.err.find(kUsage), std::string::npos) << malformed.err;
}

TEST(CalcHelp, ExplainsInGerman)
{
    // Help that was asked for is a success: it goes to stdout with status 0, unlike the usage text
    // after a malformed call, which goes to stderr.
    const CommandRun run = RunCalc({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // output begins with the usage text.
    EXPECT_EQ(run.out.rfind(kUsage, 0), 0u) << run.out;
    // The help must spell a mode name exactly as the program accepts it, so the shared constant is
    // used here and not a copy of the text.
    EXPECT_NE(run.out.find(kModePaperAndPixels), std::string::npos);
    EXPECT_NE(run.out.find("Rückgabewerte"), std::string::npos);
}

TEST(CalcHelp, ShortOptionAndVersion)
{
    const CommandRun shortHelp = RunCalc({"-h"});
    EXPECT_EQ(shortHelp.status, 0);
    // Runs the program a second time and compares the outputs, so both spellings stay equal
    // whatever the help says.
    EXPECT_EQ(shortHelp.out, RunCalc({"--help"}).out);
    const CommandRun version = RunCalc({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version comes from a macro set outside this source, so a new version needs no change
    // here. Wrapping the first part in std::string is what allows the parts to be joined with +.
    EXPECT_EQ(version.out, std::string("pixmetra-calc ") + PIXMETRA_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

}  // namespace
