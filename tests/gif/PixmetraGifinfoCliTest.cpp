// The conventions pixmetra-gifinfo shares with the other command-line tool.
#include "tests/gif/GifBuilder.h"
#include "tests/support/CommandRun.h"
#include "tests/support/InstrumentedBuild.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pixmetra::test {
namespace {

CommandRun RunGifinfo(const std::vector<std::string>& args)
{
    return RunCommand(PIXMETRA_GIFINFO_PATH, args);
}

// The file is 13 bytes of header, a table of 6, one image without a control extension, and the
// trailer. The expected output further down is worked out from these parts.
std::vector<std::uint8_t> OneFrameGif()
{
    GifBuilder builder;
    builder.Header(0, 3, 2).Image().Trailer();
    return builder.Data();
}

// A file of the test's own, removed at the end.
struct TempGif {
    // The process id in the name keeps test runs that go on at the same time apart. The stream
    // closes at the end of the constructor, so the file is complete before the tool is started.
    TempGif(const std::string& name, const std::vector<std::uint8_t>& bytes)
        : path(::testing::TempDir() + "pixmetra-gifinfo-" + std::to_string(getpid()) + "-" + name)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Also runs when a failed ASSERT leaves the test early.
    ~TempGif() { std::remove(path.c_str()); }
    std::string path;
};

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    // Only the start of the error output, since longer usage text may follow.
    std::string errStart;
};

TEST(GifinfoConventions, UsageErrorsNameTheirOption)
{
    const UsageCase cases[] = {
        {"NoFile", {}, 2, "pixmetra-gifinfo: keine DATEI angegeben\nAufruf: "},
        {"UnknownOption", {"--json", "a.gif"}, 2, "pixmetra-gifinfo: --json: unbekannte Option\n"},
        {"HelpTwice", {"-h", "--help"}, 2, "pixmetra-gifinfo: --help: die Option ist zweimal angegeben\n"},
        {"VersionTwice",
         {"--version", "--version"},
         2,
         "pixmetra-gifinfo: --version: die Option ist zweimal angegeben\n"},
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
    EXPECT_EQ(help.out.rfind("Aufruf: pixmetra-gifinfo [--] DATEI...\n", 0), 0u) << help.out;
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
    EXPECT_EQ(run.err, "pixmetra-gifinfo: " + fifo +
                           ": ist keine gewöhnliche Datei (Gerät, Pipe oder Socket)\npixmetra-gifinfo: " + dir +
                           ": ist ein Ordner\npixmetra-gifinfo: " + dir + "/none.gif: Datei nicht gefunden\n");
    EXPECT_EQ(run.out.rfind(gif + ": screen 3x2 colour table 6\n", 0), 0u) << run.out;

    const CommandRun afterDashes = RunGifinfo({"--", dash});
    EXPECT_EQ(afterDashes.status, 0) << afterDashes.err;
    EXPECT_EQ(afterDashes.out.rfind(dash + ": screen 3x2", 0), 0u) << afterDashes.out;

    for (const std::string& path : {gif, fifo, dash})
        std::remove(path.c_str());
    rmdir(dir.c_str());
}

// A read that fails half-way (a failing disk, a network drive) is a reason
// like any other, and the next file is still taken.
TEST(GifinfoConventions, ReadErrorIsAReasonAndTheNextFileIsTaken)
{
    const TempGif gif("one.gif", OneFrameGif());
    // This file can be opened, but reading it from offset 0 fails because nothing is mapped at
    // that address, which gives an input/output error without a broken disk.
    const CommandRun run = RunGifinfo({"/proc/self/mem", gif.path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pixmetra-gifinfo: /proc/self/mem: Lesefehler (Ein-/Ausgabefehler)\n");
    EXPECT_EQ(run.out.rfind(gif.path + ": screen 3x2 colour table 6\n", 0), 0u) << run.out;
}

// Files of 3 GiB that hold no data (sparse): read whole, either would take
// gigabytes where the tool stays within a few dozen megabytes.
TEST(GifinfoConventions, ReadsOnlyWhatTheGifGrammarNeeds)
{
    constexpr off_t kHuge = off_t(3) << 30;
    const TempGif notGif("big.jpg", {0xFF, 0xD8, 0xFF, 0xE0});
    ASSERT_EQ(truncate(notGif.path.c_str(), kHuge), 0);
    const TempGif gifWithTail("tail.gif", OneFrameGif());
    ASSERT_EQ(truncate(gifWithTail.path.c_str(), kHuge), 0);

#ifdef PIXMETRA_INSTRUMENTED
    // A sanitizer reserves its shadow memory as address space up front.
    const std::string cap;
#else
    // 128 MiB of address space, so that a whole-file read fails at once
    // instead of filling the machine's memory.
    const std::string cap = "ulimit -v 131072 && ";
#endif
    const CommandRun run =
        RunCommand("/bin/sh", {"-c", cap + "exec \"$0\" \"$@\"", PIXMETRA_GIFINFO_PATH, notGif.path, gifWithTail.path});
    struct rusage children {};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
    EXPECT_LT(children.ru_maxrss, 256 * 1024) << "KiB at most in memory";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, notGif.path + ": not a GIF\n" + gifWithTail.path +
                           ": screen 3x2 colour table 6\n"
                           "frame 0: left 0 top 0 width 1 height 1 delay -1 disposal 0 span " +
                           std::to_string(OneFrameGif().size() - 13 - 6 - 1) + "\nend: offset " +
                           std::to_string(OneFrameGif().size() - 1) + " trailer\nframes: 1\n");
}

// An animation of count equal frames, each image's data spanning
// subBlocks full sub-blocks, written to path; returns what pixmetra-gifinfo
// prints for it.
std::string WriteAnimation(const std::string& path, int count, std::size_t subBlocks)
{
    ImageBlock image;
    image.width = 480;
    image.height = 360;
    image.subBlocks.assign(subBlocks, 255);
    GifBuilder one;
    one.Header(7, 480, 360).GraphicControl(0x04, 4).Image(image);
    constexpr std::size_t kHeader = 13 + 768;
    const Bytes& bytes = one.Data();
    const std::size_t span = bytes.size() - kHeader;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(kHeader));
    std::string printed = path + ": screen 480x360 colour table 768\n";
    for (int i = 0; i < count; ++i) {
        out.write(reinterpret_cast<const char*>(bytes.data() + kHeader), std::streamsize(span));
        printed += "frame " + std::to_string(i) + ": left 0 top 0 width 480 height 360 delay 4 disposal 1 span " +
                   std::to_string(span) + "\n";
    }
    out.put(0x3B);
    return printed + "end: offset " + std::to_string(kHeader + span * std::size_t(count)) +
           " trailer\nframes: " + std::to_string(count) + "\n";
}

// 160 MiB of animation, more than the address space the tool is given: it
// is walked through a window of the file, and only that is ever in memory.
TEST(GifinfoMemory, ALongAnimationIsWalkedThroughAWindow)
{
    const TempGif gif("long.gif", {});
    const std::string printed = WriteAnimation(gif.path, 1640, 400);
    struct stat info {};
    ASSERT_EQ(stat(gif.path.c_str(), &info), 0);
    ASSERT_GT(info.st_size, off_t(160) << 20);

#ifdef PIXMETRA_INSTRUMENTED
    const std::string cap;
    // The sanitizer's own memory comes on top; holding the file would take
    // more than twice this.
    constexpr long kMaxKiB = 128 * 1024;
#else
    const std::string cap = "ulimit -v 131072 && ";
    constexpr long kMaxKiB = 16 * 1024;
#endif
    const CommandRun run = RunCommand("/bin/sh", {"-c", cap + "exec \"$0\" \"$@\"", PIXMETRA_GIFINFO_PATH, gif.path});
    struct rusage children {};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
    EXPECT_LT(children.ru_maxrss, kMaxKiB) << "KiB at most in memory";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, printed);
}

// A block whose introducer is the last byte of the first 64 KiB is read
// whole, as the end line of the whole file says: a comment, then the trailer.
TEST(GifinfoMemory, ABlockAcrossTheFirstReadIsSeenWhole)
{
    ImageBlock image;
    image.subBlocks.assign(255, 255);
    image.subBlocks.push_back(223);
    GifBuilder builder;
    builder.Header(0, 3, 2).Image(image);
    ASSERT_EQ(builder.Size(), 64u * 1024 - 1);
    const std::uint32_t imageEnd = builder.Size();
    builder.Comment("abc");
    const std::uint32_t trailer = builder.Size();
    builder.Trailer();
    const TempGif gif("across.gif", builder.Data());
    const CommandRun run = RunGifinfo({gif.path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, gif.path +
                           ": screen 3x2 colour table 6\n"
                           "frame 0: left 0 top 0 width 1 height 1 delay -1 disposal 0 span " +
                           std::to_string(imageEnd - 19) + "\nend: offset " + std::to_string(trailer) +
                           " trailer\nframes: 1\n");
}

struct ChangeCase {
    const char* name;
    std::vector<std::string> env;  // what the preloaded reader does to the file
    std::string reason;
};

// A file that is cut or fails to read after the tool opened it: the frames
// read before are printed, then the reason, and the next file is taken.
TEST(GifinfoFileChanges, WhileReadEndTheFileWithAReason)
{
#ifdef PIXMETRA_INSTRUMENTED
    GTEST_SKIP() << "the sanitizer's runtime must be the first library loaded";
#endif
    constexpr int kFrames = 40;
    constexpr long kKept = 150000;
    const TempGif good("good.gif", OneFrameGif());
    const TempGif changing("changing.gif", {});
    const ChangeCase cases[] = {
        {"Cut",
         {"PIXMETRA_CUT_PATH=" + changing.path, "PIXMETRA_CUT_TO=" + std::to_string(kKept)},
         "ist beim Lesen kürzer geworden"},
        {"ReadFails", {"PIXMETRA_FAIL_FROM=" + std::to_string(kKept)}, "Lesefehler (Ein-/Ausgabefehler)"},
    };
    for (const ChangeCase& c : cases) {
        const std::string whole = WriteAnimation(changing.path, kFrames, 40);
        std::vector<std::string> args = {std::string("LD_PRELOAD=") + PIXMETRA_READ_FAULT_SHIM};
        args.insert(args.end(), c.env.begin(), c.env.end());
        args.insert(args.end(), {PIXMETRA_GIFINFO_PATH, changing.path, good.path});
        const CommandRun run = RunCommand("/usr/bin/env", args);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, "pixmetra-gifinfo: " + changing.path + ": " + c.reason + "\n") << c.name;

        // What was printed of the changing file is the start of what its
        // whole is printed as, ending before its end line.
        const std::string goodStart = good.path + ": screen 3x2 colour table 6\n";
        const std::size_t goodAt = run.out.find(goodStart);
        ASSERT_NE(goodAt, std::string::npos) << c.name << ": " << run.out;
        const std::string shown = run.out.substr(0, goodAt);
        EXPECT_EQ(whole.compare(0, shown.size(), shown), 0) << c.name << ": " << shown;
        EXPECT_NE(shown.find("\nframe 0: "), std::string::npos) << c.name << ": " << shown;
        EXPECT_EQ(shown.find("end: "), std::string::npos) << c.name << ": " << shown;
        EXPECT_NE(run.out.find("frames: 1\n", goodAt), std::string::npos) << c.name << ": " << run.out;
    }
}

}  // namespace
}  // namespace pixmetra::test
