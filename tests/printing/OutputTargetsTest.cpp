// pixmetra-print --pdf onto targets that are no plain file, and onto a disk
// that is full: a FIFO gets the PDF as a stream, a device or a folder is
// refused and stays what it was, and a failed write says why, exits 1 and
// leaves the earlier PDF as it was. The devices and the full disks are
// made here (a node in the test's folder, a small tmpfs in a private mount
// namespace), never the machine's own.
#include "tests/printing/PrintFixtures.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pixmetra::test {
namespace {

constexpr int kReaderWaitMs = 60'000;

std::vector<std::string> PrintArgs(const std::string& pdf, const std::string& picture)
{
    return {"--mode", "paper-pixels", "--paper", "10x15", "--pdf", pdf, picture};
}

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t KindOf(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// Reads a FIFO until its writer closes it, or gives up after a minute; it
// opens without waiting, so that a writer that never comes ends no test.
class PipeReader {
public:
    explicit PipeReader(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        if (m_fd >= 0)
            m_thread = std::thread([this] { Read(); });
    }
    ~PipeReader() { Finish(); }
    bool IsOpen() const { return m_fd >= 0; }
    // Everything the writer sent, once it closed the pipe.
    const std::string& Finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return m_bytes;
    }

private:
    void Read()
    {
        // Linux reports no hang-up on a FIFO before its first writer came.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReaderWaitMs);
        while (std::chrono::steady_clock::now() < giveUp) {
            pollfd wait{m_fd, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got > 0) {
                m_bytes.append(buffer, std::size_t(got));
            } else if (got == 0 || errno != EAGAIN) {
                return;
            }
        }
    }

    int m_fd;
    std::thread m_thread;
    std::string m_bytes;
};

class OutputTargets : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        const QByteArray jpeg = JpegOf(LinedPicture(600, 400));
        m_picture = Write("photo.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
    }

    // A PDF printed before, from a different plan than the tests print.
    std::string EarlierPdf()
    {
        const std::string pdf = Path("earlier.pdf");
        const CommandRun run =
            RunCommand(PIXMETRA_PRINT_PATH, {"--mode", "paper-pixels", "--paper", "20x20", "--pdf", pdf, m_picture});
        EXPECT_EQ(run.status, 0) << run.err;
        return pdf;
    }

    // Runs the shell script with the arguments in a private mount
    // namespace, as root or in a user namespace of its own; nothing when
    // neither can mount there.
    static std::optional<CommandRun> InMountNamespace(const std::string& script, std::vector<std::string> args)
    {
        for (const char* how : {"-m", "-rm"}) {
            const CommandRun probe =
                RunCommand("unshare", {how, "/bin/sh", "-c", "mount -t tmpfs -o size=64k none \"$1\"", "sh", "/mnt"});
            if (probe.status != 0)
                continue;
            args.insert(args.begin(), {how, "/bin/sh", "-c", script, "sh"});
            return RunCommand("unshare", args);
        }
        return std::nullopt;
    }

    std::string m_picture;
};

TEST_F(OutputTargets, FifoGetsTheWholePdfAsAStream)
{
    const std::string fifo = Path("sheet.pdf");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    PipeReader reader(fifo);
    ASSERT_TRUE(reader.IsOpen());
    const CommandRun run = RunCommand(PIXMETRA_PRINT_PATH, PrintArgs(fifo, m_picture));
    const std::string& streamed = reader.Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(streamed.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_EQ(streamed.size() - streamed.rfind("%%EOF\n"), 6u) << "the stream ends with the PDF's end";
    EXPECT_EQ(KindOf(fifo), mode_t(S_IFIFO)) << "the FIFO was replaced";
    // The same sheet as a file has the same bytes.
    const std::string file = Path("sheet-as-file.pdf");
    ASSERT_EQ(RunCommand(PIXMETRA_PRINT_PATH, PrintArgs(file, m_picture)).status, 0);
    EXPECT_EQ(streamed, Contents(file));
}

// "--pdf /dev/stdout" into a pipe: the PDF alone, without the result rows
// after its end.
TEST_F(OutputTargets, StdoutGetsThePdfAlone)
{
    const CommandRun run = RunCommand(PIXMETRA_PRINT_PATH, PrintArgs("/dev/stdout", m_picture));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string file = Path("sheet.pdf");
    ASSERT_EQ(RunCommand(PIXMETRA_PRINT_PATH, PrintArgs(file, m_picture)).status, 0);
    EXPECT_TRUE(run.out == Contents(file)) << run.out.substr(0, 100);
}

// A reader that goes away half-way (a viewer closed early): an error, not
// the end of the program by SIGPIPE.
TEST_F(OutputTargets, ReaderLeavingEarlyIsAnError)
{
    const std::string fifo = Path("sheet.pdf");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A pipe of one page, so the sheet cannot go into it in one write.
    ASSERT_GT(fcntl(fd, F_SETPIPE_SZ, 4096), 0);
    std::thread reader([fd] {
        pollfd wait{fd, POLLIN, 0};
        for (int i = 0; i < 600 && ::poll(&wait, 1, 100) == 0; ++i) {
        }
        char first[100];
        const ssize_t got = ::read(fd, first, sizeof first);
        EXPECT_GT(got, 0) << "the PDF never came";
        ::close(fd);
    });
    const CommandRun run = RunCommand(PIXMETRA_PRINT_PATH, PrintArgs(fifo, m_picture));
    reader.join();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pixmetra-print: --pdf: Die Datei lässt sich nicht schreiben: " + fifo +
                           ": der Leser der Pipe hat vor dem Ende aufgehört\n");
    EXPECT_EQ(KindOf(fifo), mode_t(S_IFIFO));
}

TEST_F(OutputTargets, FifoWithoutReaderIsGivenUp)
{
    const std::string fifo = Path("sheet.pdf");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    const CommandRun run = RunCommand(PIXMETRA_PRINT_PATH, PrintArgs(fifo, m_picture));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pixmetra-print: --pdf: Die Datei lässt sich nicht schreiben: " + fifo +
                           ": aus der Pipe liest niemand\n");
    EXPECT_EQ(run.out, "");
    EXPECT_LT(seconds, 30.0);
    EXPECT_EQ(KindOf(fifo), mode_t(S_IFIFO));
}

TEST_F(OutputTargets, DeviceAndFolderAreRefusedAndStay)
{
    // A node like /dev/full (1, 7): writing to it would fail, replacing it
    // would break the system.
    const std::string device = Path("full");
    const std::string folder = Path("folder.pdf");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::string target;
        mode_t kind;
        std::string reason;
    };
    std::vector<Case> cases = {{"folder", folder, S_IFDIR, "ist ein Ordner"}};
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        cases.push_back({"character device", device, S_IFCHR, "ist keine gewöhnliche Datei (Gerät, Pipe oder Socket)"});
    } else {
        // Without the right to make a node, /dev/full bound onto a file of
        // this folder in a mount namespace of its own.
        ASSERT_TRUE(Write("full", {}) == device);
        const std::optional<CommandRun> run = InMountNamespace(
            "dev=$1; shift; mount --bind /dev/full \"$dev\" || exit 99; \"$@\"; status=$?; "
            "test -c \"$dev\" && echo still-a-device >&2; exit $status",
            {device, PIXMETRA_PRINT_PATH, "--mode", "paper-pixels", "--paper", "10x15", "--pdf", device, m_picture});
        if (!run || run->status == 99)
            GTEST_SKIP() << "cannot make a character device here: no mknod and no mount namespace";
        EXPECT_EQ(run->status, 1);
        EXPECT_NE(run->err.find("ist keine gewöhnliche Datei"), std::string::npos) << run->err;
        EXPECT_NE(run->err.find("still-a-device"), std::string::npos) << run->err;
    }
    for (const Case& c : cases) {
        const CommandRun run = RunCommand(PIXMETRA_PRINT_PATH, PrintArgs(c.target, m_picture));
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err,
                  "pixmetra-print: --pdf: Die Datei lässt sich nicht anlegen: " + c.target + ": " + c.reason + "\n")
            << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(KindOf(c.target), c.kind) << c.name << " was replaced";
    }
}

// The shell's report after the print on a full disk: the earlier PDF kept
// or not, and what else is in the folder.
constexpr const char* kAfterPrint = "status=$?; cmp -s \"$earlier\" \"$dir/sheet.pdf\" && echo KEPT; "
                                    "ls -A \"$dir\" | tr '\\n' ' '; echo; exit $status";

TEST_F(OutputTargets, FullDiskIsAnErrorAndTheEarlierPdfStays)
{
    const std::string earlier = EarlierPdf();
    const std::string disk = Path("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
    // A 256 KiB tmpfs holding the earlier PDF, the rest filled up.
    const std::string script = std::string("dir=$1 earlier=$2; shift 2; "
                                           "mount -t tmpfs -o size=256k pixmetra-full \"$dir\" || exit 99; "
                                           "cp \"$earlier\" \"$dir/sheet.pdf\"; "
                                           "dd if=/dev/zero of=\"$dir/filler\" bs=4096 2>/dev/null; "
                                           "\"$@\"; ") +
                               kAfterPrint;
    const std::optional<CommandRun> run =
        InMountNamespace(script, {disk, earlier, PIXMETRA_PRINT_PATH, "--mode", "paper-pixels", "--paper", "10x15",
                                  "--pdf", disk + "/sheet.pdf", m_picture});
    if (!run || run->status == 99)
        GTEST_SKIP() << "cannot mount a small tmpfs here: no private mount namespace";
    EXPECT_EQ(run->status, 1);
    EXPECT_EQ(run->err, "pixmetra-print: --pdf: Die Datei lässt sich nicht schreiben: " + disk +
                            "/sheet.pdf: kein Platz mehr auf dem Datenträger\n");
    EXPECT_EQ(run->out, "KEPT\nfiller sheet.pdf \n") << "the earlier PDF changed or a part was left";
}

TEST_F(OutputTargets, FileSizeLimitIsAnErrorAndTheEarlierPdfStays)
{
    const std::string earlier = EarlierPdf();
    const std::string dir = m_dir + "/limited";
    Path("limited/sheet.pdf");
    Path("limited");
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(RunCommand("cp", {earlier, dir + "/sheet.pdf"}).status, 0);
    // 8 blocks of 512 bytes, far less than the sheet; with SIGXFSZ ignored
    // the write fails with EFBIG instead of ending the program.
    const std::string script =
        std::string("dir=$1 earlier=$2; shift 2; ulimit -f 8; trap '' XFSZ; \"$@\"; ") + kAfterPrint;
    const CommandRun run =
        RunCommand("/bin/sh", {"-c", script, "sh", dir, earlier, PIXMETRA_PRINT_PATH, "--mode", "paper-pixels",
                               "--paper", "10x15", "--pdf", dir + "/sheet.pdf", m_picture});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pixmetra-print: --pdf: Die Datei lässt sich nicht schreiben: " + dir +
                           "/sheet.pdf: die Datei wird zu gross für den Datenträger\n");
    EXPECT_EQ(run.out, "KEPT\nsheet.pdf \n");
}

}  // namespace
}  // namespace pixmetra::test
