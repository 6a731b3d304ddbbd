// Runs the built pixmetra-calc and checks what it prints and returns.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct CalcRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& arg)
{
    std::string q = "'";
    for (char c : arg) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

CalcRun RunCalc(const std::vector<std::string>& args)
{
    // ctest runs the cases in parallel: each run gets its own file.
    std::string errFile = ::testing::TempDir() + "pixmetra-calc-stderr-XXXXXX";
    const int fd = mkstemp(errFile.data());
    if (fd < 0)
        return {};
    close(fd);
    std::string command = Quoted(PIXMETRA_CALC_PATH);
    for (const std::string& a : args)
        command += " " + Quoted(a);
    command += " 2>" + Quoted(errFile);

    CalcRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        std::remove(errFile.c_str());
        return run;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile, std::ios::binary);
    std::ostringstream text;
    text << err.rdbuf();
    run.err = text.str();
    std::remove(errFile.c_str());
    return run;
}

struct RowsCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
};

std::ostream& operator<<(std::ostream& out, const RowsCase& c)
{
    return out << c.name;
}

class CalcRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(CalcRows, PrintsTheSixRows)
{
    const RowsCase& c = GetParam();
    const CalcRun run = RunCalc(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CalcRows,
    ::testing::Values(RowsCase{"DpiAndPaper",
                               {"--mode", "DPI und Papiergrösse", "--paper", "20x30", "--dpi", "300x300"},
                               "Papiergrösse: 20.00 x 30.00 cm\n"
                               "Bildgrösse: 20.00 x 30.00 cm\n"
                               "Bildformat: 2362 x 3543 px\n"
                               "Auflösung: 300 x 300 dpi\n"
                               "weisser Rand: 0 x 0 cm\n"
                               "Bildverlust: 0 x 0 cm\n"},
                      RowsCase{"DpiAndPaperBayerAlias",
                               {"--mode", "dpi-paper", "--paper", "10x10", "--dpi", "254x254", "--ccd", "bayer"},
                               "Papiergrösse: 10.00 x 10.00 cm\n"
                               "Bildgrösse: 10.00 x 10.00 cm\n"
                               "Bildformat: 1291 x 1291 px\n"
                               "Auflösung: 254 x 254 dpi\n"
                               "weisser Rand: 0 x 0 cm\n"
                               "Bildverlust: 0 x 0 cm\n"},
                      RowsCase{"PixelsAndDpi",
                               {"--mode", "Pixel und DPI", "--pixels", "1550x1550", "--dpi", "100x100"},
                               "Papiergrösse: 39.36 x 39.36 cm\n"
                               "Bildgrösse: 39.36 x 39.36 cm\n"
                               "Bildformat: 1550 x 1550 px\n"
                               "Auflösung: 100 x 100 dpi\n"
                               "weisser Rand: 0 x 0 cm\n"
                               "Bildverlust: 0 x 0 cm\n"},
                      RowsCase{"PixelsAndDpiBayerAlias",
                               {"--mode=pixels-dpi", "--pixels= 3000x2000 ", "--dpi", "300X+300", "--ccd", "bayer"},
                               "Papiergrösse: 19.67 x 13.11 cm\n"
                               "Bildgrösse: 19.67 x 13.11 cm\n"
                               "Bildformat: 3000 x 2000 px\n"
                               "Auflösung: 300 x 300 dpi\n"
                               "weisser Rand: 0 x 0 cm\n"
                               "Bildverlust: 0 x 0 cm\n"},
                      RowsCase{"PaperAndPixelsNegativeOverhang",
                               {"--mode", "Papiergrösse und Pixel", "--pixels", "2048x1536", "--paper", "13.33x10",
                                "--accept-borders", "off", "--max-size", "off"},
                               "Papiergrösse: 13.33 x 10.00 cm\n"
                               "Bildgrösse: 13.33 x 9.99 cm\n"
                               "Bildformat: 2048 x 1536 px\n"
                               "Auflösung: 390 x 391 dpi\n"
                               "weisser Rand: 0.00 x 0.00 cm\n"
                               "Bildverlust: 13.33 x -0.01 cm\n"},
                      // All three options are on unless switched off: the paper is turned.
                      RowsCase{"PaperAndPixelsDefaults",
                               {"--mode", "paper-pixels", "--pixels", "3000x2000", "--paper", "10x15"},
                               "Papiergrösse: 15.00 x 10.00 cm\n"
                               "Bildgrösse: 15.00 x 10.00 cm\n"
                               "Bildformat: 3000 x 2000 px\n"
                               "Auflösung: 508 x 508 dpi\n"
                               "weisser Rand: 0.00 x 0.00 cm\n"
                               "Bildverlust: 0.00 x 0.00 cm\n"},
                      RowsCase{"PaperAndPixelsStretched",
                               {"--mode", "paper-pixels", "--pixels", "3000x2000", "--paper", "20x10", "--keep-aspect",
                                "off"},
                               "Papiergrösse: 20.00 x 10.00 cm\n"
                               "Bildgrösse: 20.00 x 10.00 cm\n"
                               "Bildformat: 3000 x 2000 px\n"
                               "Auflösung: 381 x 508 dpi\n"
                               "weisser Rand: 0.00 x 0.00 cm\n"
                               "Bildverlust: 0.00 x 0.00 cm\n"}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

TEST(CalcJson, PrintsTheTwelveTextsAsOneObject)
{
    const CalcRun run = RunCalc({"--mode", "paper-pixels", "--pixels", "2000x2000", "--paper", "4.02x4.02",
                                 "--accept-borders", "off", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"paper\":[\"4.02\",\"4.02\"],\"image\":[\"4.01\",\"4.02\"],\"format\":[\"2000\",\"2000\"],"
              "\"resolution\":[\"1267\",\"1264\"],\"border\":[\"0.00\",\"0.00\"],\"loss\":[\"-0.01\",\"4.02\"]}\n");
}

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string errStart;  // stderr begins with this
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c)
{
    return out << c.name;
}

class CalcFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CalcFailure, PrintsNoResultsAndExplainsOnStderr)
{
    const FailureCase& c = GetParam();
    const CalcRun run = RunCalc(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, c.errStart.size()), c.errStart) << run.err;
}

const std::string kUsage = "Aufruf: pixmetra-calc";

INSTANTIATE_TEST_SUITE_P(
    Cases, CalcFailure,
    ::testing::Values(
        FailureCase{
            "MissingDpi", {"--mode", "pixels-dpi", "--pixels", "3000x2000"}, 1, "Bitte füllen Sie alle Felder aus. \n"},
        FailureCase{"ZeroPaperSide",
                    {"--mode", "paper-pixels", "--pixels", "3000x2000", "--paper", "20x0"},
                    1,
                    "Bitte füllen Sie alle Felder aus. \n"},
        FailureCase{"CommaInPaper",
                    {"--mode", "dpi-paper", "--paper", "12,5x10", "--dpi", "300x300"},
                    2,
                    "Geben Sie bitte eine Zahl ein.\n"},
        FailureCase{"EmptyDpi",
                    {"--mode", "pixels-dpi", "--pixels", "3000x2000", "--dpi", "x300"},
                    2,
                    "Geben Sie bitte eine ganze Zahl ein.\n"},
        FailureCase{"PixelsOutOfRange",
                    {"--mode", "pixels-dpi", "--pixels", "25000x2000", "--dpi", "300x300"},
                    2,
                    "Geben Sie bitte eine ganze Zahl zwischen 0 und 20000 ein.\n"},
        FailureCase{"PaperOutOfRange",
                    {"--mode", "dpi-paper", "--paper", "10000.5x10", "--dpi", "300x300"},
                    2,
                    "Geben Sie bitte eine Zahl zwischen 0 und 10000 ein.\n"},
        FailureCase{"UnknownMode",
                    {"--mode", "pixel und dpi", "--pixels", "3000x2000", "--dpi", "300x300"},
                    2,
                    "Bitte wählen Sie die bekannten Bilddaten. \n" + kUsage},
        FailureCase{"MissingMode", {"--pixels", "3000x2000"}, 2, "pixmetra-calc: "},
        FailureCase{"UnknownOption", {"--mode", "pixels-dpi", "--inch", "3"}, 2, "pixmetra-calc: "},
        FailureCase{"MalformedPair", {"--mode", "pixels-dpi", "--pixels", "3000"}, 2, "pixmetra-calc: "},
        FailureCase{"TwoSeparators", {"--mode", "pixels-dpi", "--pixels", "3000x2000x1"}, 2, "pixmetra-calc: "},
        FailureCase{"MissingValue", {"--mode", "pixels-dpi", "--dpi"}, 2, "pixmetra-calc: "},
        FailureCase{"BadSwitch", {"--mode", "pixels-dpi", "--keep-aspect", "yes"}, 2, "pixmetra-calc: "},
        FailureCase{"BadSensor", {"--mode", "pixels-dpi", "--ccd", "cmos"}, 2, "pixmetra-calc: "},
        FailureCase{"StrayArgument", {"--mode", "pixels-dpi", "3000x2000"}, 2, "pixmetra-calc: "}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(CalcUsage, MalformedCallsShowTheUsage)
{
    const CalcRun run = RunCalc({"--mode", "pixels-dpi", "--pixels", "3000"});
    EXPECT_NE(run.err.find(kUsage), std::string::npos) << run.err;
}

TEST(CalcHelp, ExplainsInGerman)
{
    const CalcRun run = RunCalc({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind(kUsage, 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Papiergrösse und Pixel"), std::string::npos);
    EXPECT_NE(run.out.find("Rückgabewerte"), std::string::npos);
}

}  // namespace
