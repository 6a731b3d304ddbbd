// The conventions pixmetra-gifinfo shares with the other command-line tool.
#include "tests/gif/GifBuilder.h"
#include "tests/support/CommandRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pixmetra::test {
namespace {

CommandRun RunGifinfo(const std::vector<std::string>& args)
{
    return RunCommand(PIXMETRA_GIFINFO_PATH, args);
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string errStart;
};

TEST(GifinfoConventions, UsageErrorsNameTheirOption)
{
    const UsageCase cases[] = {
        {"NoFile", {}, 2, "pixmetra-gifinfo: no FILE given\nusage: "},
        {"UnknownOption", {"--json", "a.gif"}, 2, "pixmetra-gifinfo: --json: unknown option\n"},
        {"HelpTwice", {"-h", "--help"}, 2, "pixmetra-gifinfo: --help: given twice\n"},
        {"VersionTwice", {"--version", "--version"}, 2, "pixmetra-gifinfo: --version: given twice\n"},
    };
    for (const UsageCase& c : cases) {
        const CommandRun run = RunGifinfo(c.args);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << c.name << ": " << run.err;
    }
}

TEST(GifinfoConventions, HelpAndVersion)
{
    const CommandRun help = RunGifinfo({"-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: pixmetra-gifinfo FILE...\n", 0), 0u) << help.out;
    EXPECT_EQ(help.out, RunGifinfo({"--help"}).out);
    const CommandRun version = RunGifinfo({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("pixmetra-gifinfo ") + PIXMETRA_VERSION + "\n");
}

TEST(GifinfoConventions, FilesThatCannotBeReadAreNamedAndTheOthersGoOn)
{
    std::string dir = ::testing::TempDir() + "pixmetra-gifinfo-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string gif = dir + "/one.gif";
    const std::string fifo = dir + "/pipe.gif";
    const std::string dash = dir + "/-dash.gif";
    GifBuilder builder;
    builder.Header(0, 3, 2).Image().Trailer();
    for (const std::string& path : {gif, dash}) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(builder.Data().data()), builder.Size());
    }
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // A FIFO without a writer would block a reader for ever.
    const CommandRun run = RunGifinfo({fifo, dir, gif, dir + "/none.gif"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pixmetra-gifinfo: " + fifo + ": not a regular file\npixmetra-gifinfo: " + dir +
                           ": not a regular file\npixmetra-gifinfo: " + dir + "/none.gif: No such file or directory\n");
    EXPECT_EQ(run.out.rfind(gif + ": screen 3x2 colour table 6\n", 0), 0u) << run.out;

    const CommandRun afterDashes = RunGifinfo({"--", dash});
    EXPECT_EQ(afterDashes.status, 0) << afterDashes.err;
    EXPECT_EQ(afterDashes.out.rfind(dash + ": screen 3x2", 0), 0u) << afterDashes.out;

    for (const std::string& path : {gif, fifo, dash})
        std::remove(path.c_str());
    rmdir(dir.c_str());
}

}  // namespace
}  // namespace pixmetra::test
