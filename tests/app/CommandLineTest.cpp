// pixmetra's command line: what it asks for, and the answers that need no
// display.
#include "app/CommandLine.h"

#include "tests/support/CommandRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

// One call with the result expected of it; the name only labels a failure.
struct LineCase {
    const char* name;
    std::vector<std::string> args;
    bool help;
    bool version;
    std::vector<std::string> files;
    std::string error;
};

TEST(CommandLine, ParsesOptionsAndFiles)
{
    // Rows with an error also pin down what was read before it: the repeated help option leaves
    // help set, while the file after the unknown option is not taken.
    const LineCase cases[] = {
        {"Nothing", {}, false, false, {}, ""},
        {"OneFile", {"bild.jpg"}, false, false, {"bild.jpg"}, ""},
        {"ShortHelp", {"-h"}, true, false, {}, ""},
        {"Version", {"--version"}, false, true, {}, ""},
        {"DashFileAfterDashes", {"--", "-bild.jpg"}, false, false, {"-bild.jpg"}, ""},
        {"StdinNameIsAFile", {"-"}, false, false, {"-"}, ""},
        {"Unknown", {"--json", "a.jpg"}, false, false, {}, "pixmetra: --json: unbekannte Option"},
        {"HelpTwice", {"-h", "--help"}, true, false, {}, "pixmetra: --help: die Option ist zweimal angegeben"},
        // Several files go to a print check.
        {"TwoFiles", {"a.jpg", "b.jpg"}, false, false, {"a.jpg", "b.jpg"}, ""},
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the others.
    for (const LineCase& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.help, c.help) << c.name;
        EXPECT_EQ(line.version, c.version) << c.name;
        EXPECT_EQ(line.files, c.files) << c.name;
        EXPECT_EQ(line.error, c.error) << c.name;
    }
}

TEST(CommandLine, QtsOwnOptionsAreLeftToQt)
{
    // The options -platform and --style take the following word with them, -reverse stands alone;
    // otherwise bild.jpg would be swallowed as its value.
    EXPECT_EQ(WithoutQtOptions({"-platform", "offscreen", "--style", "Fusion", "-reverse", "bild.jpg", "--help"}),
              (std::vector<std::string>{"bild.jpg", "--help"}));
    // After the double dash everything is kept, and so is the dash itself, which ParseCommandLine
    // still needs to see.
    EXPECT_EQ(WithoutQtOptions({"--", "-platform", "x"}), (std::vector<std::string>{"--", "-platform", "x"}));
}

// The real program, with no display to connect to.
CommandRun RunWithoutDisplay(const std::vector<std::string>& args)
{
    // Each -u makes env drop one variable. QT_QPA_PLATFORM goes too, because an inherited value
    // such as offscreen would let Qt start without a display and the test would prove nothing. The
    // arguments follow the program's path, so env does not read them as its own.
    std::vector<std::string> command = {
        "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", PIXMETRA_PROGRAM_PATH};
    command.insert(command.end(), args.begin(), args.end());
    return RunCommand("/usr/bin/env", command);
}

TEST(CommandLine, HelpVersionAndWrongCallsNeedNoDisplay)
{
    const CommandRun help = RunWithoutDisplay({"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out, kProgramHelp);
    EXPECT_EQ(help.err, "");
    // The xcb platform cannot start without a display, so this succeeds only if the version is
    // answered before Qt opens one.
    const CommandRun version = RunWithoutDisplay({"-platform", "xcb", "--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string("pixmetra ") + PIXMETRA_VERSION + "\n");
    const CommandRun wrong = RunWithoutDisplay({"--json"});
    // A wrong call keeps standard output empty; the error line and then the usage go to standard
    // error.
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, std::string("pixmetra: --json: unbekannte Option\n") + kProgramUsage);
}

}  // namespace
}  // namespace pixmetra::test
