/*
 * Measures the time and memory that picture loads take, writes the pictures they load, and prints
 * the figures as tables. MeasureInChild forks a process per run, hands the body a Probe and gets
 * the figures back through a pipe; MeasureInTurns repeats such runs and keeps medians. A body
 * calls Start, Stop and, if wanted, Held, in that order, and Result turns the readings into a
 * Measurement. Fixture caches the generated files, whose photo-like pixels come row by row from
 * PhotoContent. PrintSummary writes the rows to standard output and, on request, adds them to a
 * file.
 */
#include "bench/picture/BenchSupport.h"

#include "calculator/CalculatorRecord.h"
#include "picture/control/CAnimatedPicture.h"
#include "preview/PreviewGeometry.h"
#include "preview/PreviewState.h"
#include "tests/picture/support/GifWriter.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <malloc.h>
#include <png.h>
#include <poll.h>
#include <random>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pixmetra::bench {
namespace {

// Sky and ball split the palette of AnimatedGif: indices 0 to 191 are sky, 192 to 239 ball, and
// the 16 left, 240 to 255, belong to the bar.
constexpr int kSkyColours = 192;
constexpr int kBallShades = 48;

// The colour cube the photo GIFs are dithered into: 6 x 7 x 6 = 252 colours.
constexpr int kCubeRed = 6;
constexpr int kCubeGreen = 7;
constexpr int kCubeBlue = 6;
constexpr int kCubeColours = kCubeRed * kCubeGreen * kCubeBlue;
// Lies beyond the 252 cube colours (0 to 251), so Dither can't produce it and no real pixel turns
// transparent.
constexpr std::uint8_t kClipTransparent = 255;

// Reads one field of the process status in KiB, or -1 if the field isn't there. The colon is part
// of the key, so a field whose name merely starts the same way doesn't match; stoll skips the
// blanks before the number and stops at the unit.
std::int64_t StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            return std::stoll(line.substr(key.size()));
        }
    }
    return -1;
}

// The steady clock doesn't jump when the system time is set, which both the timings and the
// child's deadline rely on.
std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What a child sends back over its pipe.
struct Wire {
    // The struct crosses the pipe as raw bytes between two copies of the same program, so its
    // members must stay plain values: a std::string here would send a pointer that means nothing
    // to the parent. The error text is cut to 255 characters, and heldMiB stays -1 when nothing
    // was read for it.
    int ok = 0;
    double ms = 0;
    double peakMiB = 0;
    double heldMiB = -1;
    char error[256] = {};
};

// write may take fewer bytes than offered, so the loop goes on from where it stopped; an error or
// a count of zero ends it with false.
bool WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string SelfDir()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
}

// Mixes position and seed into a number that depends on nothing else. That lets rows be drawn in
// any order, and more than once, with the same pixels: the BMP writer goes from the bottom up and
// the interlaced PNG asks for the whole picture several times. The unsigned products wrap, which
// is intended.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Smooth noise in [-1, 1] over cells of `period` pixels.
double ValueNoise(int x, int y, int period, std::uint32_t seed)
{
    // Blends random values at the four corners of the cell that holds the pixel. With period 23, x
    // = 50 lies in cell 2 at 4/23 of its width.
    const int cx = x / period;
    const int cy = y / period;
    // An S-curve that is flat at 0 and 1, so the slope doesn't break where two cells meet and no
    // grid shows.
    const auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double fx = smooth(double(x % period) / period);
    const double fy = smooth(double(y % period) / period);
    const auto corner = [&](int dx, int dy) {
        // The low 16 bits span 0 to 65535, which the division and subtraction map to -1 to 1.
        return double(Hash(static_cast<std::uint32_t>(cx + dx), static_cast<std::uint32_t>(cy + dy), seed) & 0xFFFF) /
                   32767.5 -
               1.0;
    };
    const double top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * fx;
    const double bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

std::uint8_t ClampByte(double v)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The manager must stay the first member: libjpeg passes back a pointer to it, and JpegErrorExit
// casts that to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg expects this handler not to return, and its default one ends the process; the jump goes
// back to the setjmp in DecodeSourcePhoto instead.
void JpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// The photo the content is made of, decoded whole: it is small.
bool DecodeSourcePhoto(const char* path, std::vector<std::uint8_t>& rgb, int& width, int& height)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    jpeg_decompress_struct cinfo{};
    JpegError error{};
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    // Has to be set before the first libjpeg call that can fail. An error in the calls below comes
    // back here with a nonzero value, frees the decoder and closes the file; rgb may by then be
    // partly filled, so the caller clears it.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return true;
}

// Feeds a program's standard input.
class ProgramInput {
public:
    // Starts the program with the read end of a pipe as its standard input. If the pipe can't be
    // made, File() stays null and the caller gives up before writing.
    explicit ProgramInput(const std::vector<std::string>& argv)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            // The child closes both original ends after the copy. If it kept the write end open,
            // it would itself hold up the end of its own input and wait for it without end.
            dup2(fds[0], STDIN_FILENO);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> args;
            for (const std::string& arg : argv) {
                args.push_back(const_cast<char*>(arg.c_str()));
            }
            args.push_back(nullptr);
            execvp(args[0], args.data());
            // Reached when the program could not be started; Finish sees the 127 as a failure.
            _exit(127);
        }
        close(fds[0]);
        m_file = fdopen(fds[1], "wb");
    }

    FILE* File() const { return m_file; }

    // Closing the file comes first, because the end of input is what lets the program finish;
    // waiting before that would leave both processes waiting for each other. True just for a
    // normal exit with code 0.
    bool Finish()
    {
        if (m_file) {
            std::fclose(m_file);
        }
        int status = 0;
        return m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = -1;
    FILE* m_file = nullptr;
};

// Numbers the cube with blue running fastest, then green, then red, the order in which CubePalette
// lists its colours. The two must agree: the last colour, (5, 6, 5), gives (5 * 7 + 6) * 6 + 5 =
// 251.
int CubeIndex(int r, int g, int b)
{
    return (r * kCubeGreen + g) * kCubeBlue + b;
}

std::vector<QRgb> CubePalette()
{
    std::vector<QRgb> palette;
    for (int r = 0; r < kCubeRed; ++r) {
        for (int g = 0; g < kCubeGreen; ++g) {
            for (int b = 0; b < kCubeBlue; ++b) {
                palette.push_back(
                    qRgb(r * 255 / (kCubeRed - 1), g * 255 / (kCubeGreen - 1), b * 255 / (kCubeBlue - 1)));
            }
        }
    }
    // Black fills places 252 to 255 of the palette; the last of them serves ClipGif as its
    // transparent index.
    while (palette.size() < 256) {
        palette.push_back(qRgb(0, 0, 0));
    }
    return palette;
}

// Ordered dither of one RGB pixel into the cube.
std::uint8_t Dither(const std::uint8_t* rgb, int x, int y)
{
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Runs from 0.03 to 0.97 over the 4 x 4 tile, so a value between two levels is rounded up in a
    // matching share of the pixels. A red of 128 lies at 2.51 of levels 0 to 5: thresholds from
    // 0.53 up make it 3, those up to 0.47 leave it 2, half of the tile each.
    const double threshold = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
    const auto level = [threshold](int v, int levels) {
        return std::min(levels - 1, static_cast<int>(v * (levels - 1) / 255.0 + threshold));
    };
    return static_cast<std::uint8_t>(
        CubeIndex(level(rgb[0], kCubeRed), level(rgb[1], kCubeGreen), level(rgb[2], kCubeBlue)));
}

std::string Format(const char* format, double a, double b = 0, double c = 0)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

std::string TargetCell(const Target& t)
{
    const double ratio = t.limit > 0 ? t.value / t.limit : 0;
    const char* verdict = ratio <= 1.0 ? "pass" : "FAIL";
    if (t.unit == "x") {
        return Format("%.2f ", ratio) + verdict + Format(": %.2fx / %.2fx ", t.value, t.limit) + t.what;
    }
    return Format("%.2f ", ratio) + verdict + Format(": %.1f / %.1f MiB", t.value, t.limit);
}

// Header and RowText both walk this list after the reference columns, so headings and cells keep
// the same order.
const char* const kTargetColumns[] = {kPeakTarget, kHeldTarget, kTimeTarget, kGifMemoryTarget};

std::string Header()
{
    std::string header = "| case | file | Pixmetra \"Bild wählen\" | held after load |";
    std::string rule = "|---|---|---|---|";
    for (const std::string& column : ReferenceColumns()) {
        header += " " + column + " |";
        rule += "---|";
    }
    for (const char* column : kTargetColumns) {
        header += std::string(" ") + column + " |";
        rule += "---|";
    }
    return header + "\n" + rule + "\n";
}

// Builds one table line with as many cells as Header has headings. References are looked up by
// column name, not by position, so a row may lack some; a dash fills the gap. Several targets for
// one column share its cell, parted by semicolons.
std::string RowText(const SummaryRow& row)
{
    std::string text = "| " + row.name + " | " + row.file + " | " + Cell(row.pixmetra) + " | " +
                       (row.pixmetra.ok && row.pixmetra.heldMiB >= 0 ? Format("%.1f MiB", row.pixmetra.heldMiB) : "—") +
                       " |";
    for (const std::string& column : ReferenceColumns()) {
        const auto it = std::find_if(row.references.begin(), row.references.end(),
                                     [&column](const auto& reference) { return reference.first == column; });
        text += " " + (it == row.references.end() ? std::string("—") : Cell(it->second)) + " |";
    }
    for (const char* column : kTargetColumns) {
        std::string cell;
        for (const Target& target : row.targets) {
            if (target.column == column) {
                cell += (cell.empty() ? "" : "; ") + TargetCell(target);
            }
        }
        text += " " + (cell.empty() ? std::string("—") : cell) + " |";
    }
    return text + "\n";
}

}  // namespace

// On Linux, writing 5 here sets the peak resident size back to the current one, so that PeakRssKiB
// covers just what happens from now on.
void ResetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::int64_t CurrentRssKiB()
{
    return StatusKiB("VmRSS");
}

std::int64_t PeakRssKiB()
{
    return StatusKiB("VmHWM");
}

// User and system time of the whole process, threads included, so work spread over several cores
// can exceed the elapsed time.
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The order matters. Trimming hands freed heap back to the system first, so that memory left over
// from a warm-up doesn't count in the base; then the peak is reset and the base read, and the
// clock is read last so that none of this is timed.
void Probe::Start()
{
    malloc_trim(0);
    ResetPeakRss();
    m_baseKiB = CurrentRssKiB();
    m_started = true;
    m_startNs = NowNs();
}

void Probe::Stop()
{
    // The clock is read before the status file, whose reading would otherwise count as part of the
    // case.
    m_ns = NowNs() - m_startNs;
    m_peakKiB = PeakRssKiB();
    // Without a Start the run isn't taken as finished, and Result reports an error instead of
    // figures without a base.
    m_stopped = m_started;
}

// Reads what the case still holds once it is done. Freed memory the allocator keeps would look
// like held memory, hence the trim before the reading.
void Probe::Held()
{
    malloc_trim(0);
    m_heldKiB = CurrentRssKiB();
}

// The first reason is kept; later ones are often just its consequences.
void Probe::Fail(std::string why)
{
    if (!m_failed) {
        m_failed = true;
        m_error = std::move(why);
    }
}

// Gives figures relative to the base taken at Start: a base of 51200 KiB and a peak of 81920 KiB
// give 30 MiB. heldMiB is -1 if Held was not called. A failure, or a body that returned before
// Stop, yields the error alone.
Measurement Probe::Result() const
{
    Measurement m;
    if (m_failed || !m_stopped) {
        m.error = m_failed ? m_error : "the case never finished";
        return m;
    }
    m.ok = true;
    m.ms = double(m_ns) / 1e6;
    m.peakMiB = double(m_peakKiB - m_baseKiB) / 1024.0;
    m.heldMiB = m_heldKiB < 0 ? -1 : double(m_heldKiB - m_baseKiB) / 1024.0;
    return m;
}

// Runs body in a forked child, so heap, caches and peak of one case don't carry over to the next,
// and a crash or hang costs one result instead of the whole benchmark. Problems of any kind come
// back as a Measurement with an error text, not as an exception.
Measurement MeasureInChild(const std::function<void(Probe&)>& body, int timeoutSeconds)
{
    Measurement failed;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failed.error = "no pipe";
        return failed;
    }
    // Text still in the stdio buffers would be copied into the child and printed a second time by
    // its own flush.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        failed.error = "no fork";
        return failed;
    }
    if (pid == 0) {
        close(fds[0]);
        Probe probe;
        try {
            body(probe);
        } catch (const std::exception& e) {
            probe.Fail(e.what());
        }
        const Measurement m = probe.Result();
        Wire wire;
        wire.ok = m.ok ? 1 : 0;
        wire.ms = m.ms;
        wire.peakMiB = m.peakMiB;
        wire.heldMiB = m.heldMiB;
        std::snprintf(wire.error, sizeof(wire.error), "%s", m.error.c_str());
        WriteAll(fds[1], &wire, sizeof(wire));
        std::fflush(stdout);
        std::fflush(stderr);
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent. It doesn't flush stdio either, so that is done by hand just before.
        _exit(0);
    }
    // As long as the parent held this end open, a child that died without writing would not show
    // as end of file, and the loop below would run to the deadline.
    close(fds[1]);
    Wire wire;
    std::size_t got = 0;
    const std::int64_t deadline = NowNs() + std::int64_t{timeoutSeconds} * 1000000000;
    bool timedOut = false;
    while (got < sizeof(wire)) {
        pollfd ready{fds[0], POLLIN, 0};
        const std::int64_t left = (deadline - NowNs()) / 1000000;
        if (left <= 0) {
            timedOut = true;
            break;
        }
        // Waits a second at most, then goes round to check the deadline again. A wait that ends
        // with nothing to read, or is interrupted, just repeats.
        if (poll(&ready, 1, static_cast<int>(std::min<std::int64_t>(left, 1000))) <= 0) {
            continue;
        }
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(&wire) + got, sizeof(wire) - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    close(fds[0]);
    // The kill must precede waitpid, which would otherwise block on a child that hangs.
    if (timedOut) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (got < sizeof(wire)) {
        // The timeout is tested first: the parent's own SIGKILL would otherwise be reported as the
        // cause of death.
        failed.error = timedOut              ? "timed out"
                       : WIFSIGNALED(status) ? "died of signal " + std::to_string(WTERMSIG(status))
                                             : "ended without its figures";
        return failed;
    }
    Measurement m;
    m.ok = wire.ok != 0;
    m.ms = wire.ms;
    m.peakMiB = wire.peakMiB;
    m.heldMiB = wire.heldMiB;
    m.error = wire.error;
    return m;
}

// Goes through the measures in turns instead of repeating one at a time, so a slow spell of the
// machine spreads over them and doesn't spoil a single one. The result has one entry per measure,
// in the same order.
std::vector<Measurement> MeasureInTurns(const std::vector<std::function<Measurement()>>& measures)
{
    std::vector<std::vector<Measurement>> all(measures.size());
    double slowest = 0;
    for (std::size_t i = 0; i < measures.size(); ++i) {
        all[i].push_back(measures[i]());
        slowest = std::max(slowest, all[i].back().ms);
    }
    // The slowest first run sets the number for the whole set: 1200 ms gives 5 turns, 3000 ms
    // gives 3, and 8000 ms leaves it at the one already done.
    int turns = slowest < 1500 ? 5 : slowest < 5000 ? 3 : 1;
    // The variable can lower the number of turns but not raise it: 9 with 3 turns stays 3, and 0
    // or text that isn't a number becomes 1.
    if (const char* most = std::getenv("PIXMETRA_BENCH_RUNS")) {
        turns = std::clamp(std::atoi(most), 1, turns);
    }
    for (int turn = 1; turn < turns; ++turn) {
        for (std::size_t i = 0; i < measures.size(); ++i) {
            // A measure whose first run failed isn't tried again; its error is the result.
            if (all[i].front().ok) {
                all[i].push_back(measures[i]());
            }
        }
    }
    std::vector<Measurement> medians;
    for (const std::vector<Measurement>& runs : all) {
        // One failed run outweighs the good ones, so an unstable case shows up as failed and not
        // as a median of the rest.
        const auto failed = std::find_if(runs.begin(), runs.end(), [](const Measurement& m) { return !m.ok; });
        if (failed != runs.end()) {
            medians.push_back(*failed);
            continue;
        }
        const auto median = [&runs](double Measurement::*field) {
            std::vector<double> values;
            for (const Measurement& m : runs) {
                values.push_back(m.*field);
            }
            std::sort(values.begin(), values.end());
            // The middle of 1, 3 or 5 sorted values; with 2 or 4 runs, the upper of the two middle
            // ones. Time, peak and held size are sorted separately, so the three figures may come
            // from different runs.
            return values[values.size() / 2];
        };
        Measurement m = runs.front();
        m.ms = median(&Measurement::ms);
        m.peakMiB = median(&Measurement::peakMiB);
        m.heldMiB = median(&Measurement::heldMiB);
        medians.push_back(m);
    }
    return medians;
}

// Runs an outside program through a helper that lies beside this executable and prints three
// numbers: exit code, milliseconds and peak KiB. The peak is the program's whole size, not
// relative to a base as in Probe::Result, and heldMiB keeps its default.
Measurement MeasureProgram(const std::vector<std::string>& argv)
{
    Measurement m;
    const std::string helper = SelfDir() + "/picture_bench_usage";
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m.error = "no pipe";
        return m;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        // dup2 clears close-on-exec on the copy, so standard output survives the exec while the
        // two pipe ends themselves are closed by it.
        dup2(fds[1], STDOUT_FILENO);
        std::vector<char*> args = {const_cast<char*>(helper.c_str())};
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        execv(helper.c_str(), args.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n = 0;
    // Reads to the end before waiting, so the child can't block on a full pipe while the parent
    // waits for its exit.
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    int exitCode = -1;
    double ms = 0;
    long maxKiB = 0;
    // A helper that could not be started prints nothing, and so ends up here as well.
    if (std::sscanf(out.c_str(), "%d %lf %ld", &exitCode, &ms, &maxKiB) != 3) {
        m.error = "no figures from " + helper;
        return m;
    }
    if (exitCode != 0) {
        m.error = argv[0] + " failed (" + std::to_string(exitCode) + ")";
        return m;
    }
    m.ok = true;
    m.ms = ms;
    m.peakMiB = double(maxKiB) / 1024.0;
    return m;
}

// The bench's own variable wins over the cache folder, and that over the home directory. A
// variable that is set but empty counts as unset.
std::string FixtureDir()
{
    if (const char* dir = std::getenv("PIXMETRA_BENCH_FIXTURES"); dir && *dir) {
        return dir;
    }
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) {
        return std::string(cache) + "/pixmetra-bench";
    }
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache/pixmetra-bench";
}

// Returns the path of a cached file, calling write just when there is no file of that name or it
// is empty; an empty string means it could not be made. The contents of an existing file aren't
// checked, so a changed generator needs a new folder name or a new file name.
std::string Fixture(const std::string& name, const std::function<bool(const std::string& path)>& write)
{
    // A change to what the files hold comes with a new folder.
    const std::string dir = FixtureDir() + "/v2";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::string path = dir + "/" + name;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && info.st_size > 0) {
        return path;
    }
    // Written under another name and renamed, so a run cut short leaves
    // nothing that passes for the file.
    const std::string part = path + ".part";
    std::fprintf(stderr, "writing %s ...\n", path.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    // The generator runs in a child, so the memory it uses doesn't enlarge this process, from
    // which the measuring children are forked later.
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(write(part) ? 0 : 1);
    }
    int status = 0;
    // The tests run in this order: the rename is reached just when the child has ended normally
    // with code 0, so a part file never takes the final name before it is complete.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return {};
    }
    return path;
}

// A missing file counts as 0, the same as an empty one; PrintSummary uses this to tell whether its
// table still needs a heading.
double FileMiB(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? double(info.st_size) / (1 << 20) : 0;
}

PhotoContent::PhotoContent(int width, int height) : m_width(width), m_height(height)
{
    if (const char* photo = std::getenv("PIXMETRA_BENCH_PHOTO"); photo && *photo) {
        if (!DecodeSourcePhoto(photo, m_source, m_sourceWidth, m_sourceHeight)) {
            // An empty source makes Row draw its own scene, so a photo that can't be decoded, or
            // only in part, is not used at all.
            m_source.clear();
        }
    }
}

void PhotoContent::Row(int y, std::uint8_t* rgb) const
{
    const double sy = std::clamp((y + 0.5) * m_sourceHeight / m_height - 0.5, 0.0, m_sourceHeight - 1.0);
    const int y0 = static_cast<int>(sy);
    const int y1 = std::min(y0 + 1, m_sourceHeight - 1);
    const double wy = sy - y0;
    for (int x = 0; x < m_width; ++x) {
        double base[3];
        if (m_source.empty()) {
            // Sky over a hillside.
            const double horizon = 0.55 + 0.08 * std::sin(x * 6.0 / m_width);
            const double v = double(y) / m_height;
            if (v < horizon) {
                base[0] = 90 + 80 * v;
                base[1] = 140 + 60 * v;
                base[2] = 230 - 40 * v;
            } else {
                base[0] = 70 + 40 * std::sin(x * 0.002);
                base[1] = 110 - 50 * (v - horizon);
                base[2] = 40;
            }
        } else {
            // Maps pixel centre to pixel centre, then blends the two nearest columns. With a
            // source 100 wide drawn 400 wide, x = 10 gives 10.5 / 4 - 0.5 = 2.125: columns 2 and
            // 3, the latter with weight 0.125. The clamp keeps the edge pixels inside the source.
            const double sx = std::clamp((x + 0.5) * m_sourceWidth / m_width - 0.5, 0.0, m_sourceWidth - 1.0);
            const int x0 = static_cast<int>(sx);
            const int x1 = std::min(x0 + 1, m_sourceWidth - 1);
            const double wx = sx - x0;
            const auto at = [this](int px, int py, int c) {
                return double(m_source[(static_cast<std::size_t>(py) * m_sourceWidth + px) * 3 + c]);
            };
            for (int c = 0; c < 3; ++c) {
                const double top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * wx;
                const double bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * wx;
                base[c] = top + (bottom - top) * wy;
            }
        }
        // Detail at two scales, like foliage or fabric, and sensor grain.
        const double texture = 18.0 * ValueNoise(x, y, 23, 1) + 12.0 * ValueNoise(x, y, 5, 2);
        // The texture is the same for the three channels and so changes brightness by up to 30;
        // the grain has its own seed per channel, runs from -12 to 12 and tints the pixel
        // slightly.
        for (int c = 0; c < 3; ++c) {
            const double grain =
                double(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 3 + c) % 25) - 12.0;
            rgb[x * 3 + c] = ClampByte(base[c] + texture + grain);
        }
    }
}

// Sends the picture to cjpeg as a binary PPM, a short text header followed by the rows, so no more
// than one row is held here. True means that cjpeg itself ended with success.
bool WritePhotoJpeg(const std::string& path, int width, int height, bool progressive)
{
    std::vector<std::string> argv = {"cjpeg", "-quality", "90", "-sample", "2x2"};
    if (progressive) {
        argv.push_back("-progressive");
    }
    argv.insert(argv.end(), {"-outfile", path});
    ProgramInput cjpeg(argv);
    if (!cjpeg.File()) {
        return false;
    }
    std::fprintf(cjpeg.File(), "P6\n%d %d\n255\n", width, height);
    const PhotoContent content(width, height);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        content.Row(y, row.data());
        std::fwrite(row.data(), 1, row.size(), cjpeg.File());
    }
    return cjpeg.Finish();
}

bool WritePhotoPng(const std::string& path, int width, int height, bool interlaced)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, which covers the writing calls below down to
    // png_write_end.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Adam7 takes 7 passes, and libpng picks the pixels of each pass out of full rows. The whole
    // picture is therefore handed over 7 times, its rows computed anew each time instead of being
    // kept in memory.
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    const PhotoContent content(width, height);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            content.Row(y, row.data());
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// Writes an uncompressed little-endian TIFF by hand: header, directory, the arrays it points to,
// then the pixel strips. The offsets are worked out before anything is written, so the order of
// the pieces below must follow them.
bool WritePhotoTiff(const std::string& path, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const std::uint32_t rowBytes = static_cast<std::uint32_t>(width) * 3;
    // As many rows as fit into 8 KiB, but at least one. At width 1000 a row has 3000 bytes, so a
    // strip gets 2 rows, and 5 rows need 3 strips.
    const std::uint32_t rowsPerStrip = std::max<std::uint32_t>(1, 8192 / rowBytes);
    const std::uint32_t strips = (static_cast<std::uint32_t>(height) + rowsPerStrip - 1) / rowsPerStrip;
    std::vector<std::uint8_t> head;
    const auto u16 = [&head](std::uint32_t v) {
        head.push_back(static_cast<std::uint8_t>(v));
        head.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto u32 = [&u16](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    constexpr int kEntries = 10;
    // The entry count, 12 bytes per entry and the offset of the next directory: 126 bytes. The bit
    // depths then start at 134 and the strip offsets at 140; with 3 strips the byte counts follow
    // at 152 and the pixels at 164. kEntries must match the number of entry calls below, whose
    // tags have to rise.
    const std::uint32_t ifdBytes = 2 + kEntries * 12 + 4;
    const std::uint32_t bitsAt = 8 + ifdBytes;
    const std::uint32_t offsetsAt = bitsAt + 6;
    const std::uint32_t countsAt = offsetsAt + 4 * strips;
    const std::uint32_t dataAt = countsAt + 4 * strips;
    head.insert(head.end(), {'I', 'I', 42, 0});
    u32(8);
    u16(kEntries);
    const auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t count, std::uint32_t value) {
        u16(tag);
        u16(type);
        u32(count);
        if (type == 3 && count == 1) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    };
    constexpr std::uint32_t kShort = 3;
    constexpr std::uint32_t kLong = 4;
    entry(256, kLong, 1, static_cast<std::uint32_t>(width));
    entry(257, kLong, 1, static_cast<std::uint32_t>(height));
    entry(258, kShort, 3, bitsAt);
    entry(259, kShort, 1, 1);  // no compression
    entry(262, kShort, 1, 2);  // RGB
    // A single value sits in the entry itself, several are reached through an offset. With one
    // strip the entry therefore holds the strip's own position; the array is still written, as
    // dataAt allows for it.
    entry(273, kLong, strips, strips == 1 ? dataAt : offsetsAt);
    entry(277, kShort, 1, 3);
    entry(278, kLong, 1, rowsPerStrip);
    entry(279, kLong, strips, strips == 1 ? rowBytes * static_cast<std::uint32_t>(height) : countsAt);
    entry(284, kShort, 1, 1);  // chunky
    u32(0);
    u16(8);
    u16(8);
    u16(8);
    for (std::uint32_t s = 0; s < strips; ++s) {
        u32(dataAt + s * rowsPerStrip * rowBytes);
    }
    for (std::uint32_t s = 0; s < strips; ++s) {
        // The last strip may be shorter: with 5 rows in strips of 2, the third has 5 - 4 = 1.
        const std::uint32_t rows = std::min(rowsPerStrip, static_cast<std::uint32_t>(height) - s * rowsPerStrip);
        u32(rows * rowBytes);
    }
    std::fwrite(head.data(), 1, head.size(), file);
    const PhotoContent content(width, height);
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < height; ++y) {
        content.Row(y, row.data());
        std::fwrite(row.data(), 1, row.size(), file);
    }
    return std::fclose(file) == 0;
}

bool WritePhotoBmp(const std::string& path, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and become 16. The
    // padding stays zero, since the loop below writes just the pixel bytes.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t dataBytes = stride * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> head;
    const auto u16 = [&head](std::uint32_t v) {
        head.push_back(static_cast<std::uint8_t>(v));
        head.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto u32 = [&u16](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    head.insert(head.end(), {'B', 'M'});
    // 54 is the size of the two headers, 14 + 40 bytes, and so also where the pixels begin.
    u32(54 + dataBytes);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(height));  // bottom-up
    u16(1);
    u16(24);
    u32(0);
    u32(dataBytes);
    u32(11811);  // 300 dpi
    u32(11811);
    u32(0);
    u32(0);
    std::fwrite(head.data(), 1, head.size(), file);
    const PhotoContent content(width, height);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
    std::vector<std::uint8_t> row(stride, 0);
    // A positive height means that the bottom row is stored first, and pixels are stored blue,
    // green, red, hence the swap.
    for (int y = height - 1; y >= 0; --y) {
        content.Row(y, rgb.data());
        for (int x = 0; x < width; ++x) {
            row[x * 3] = rgb[x * 3 + 2];
            row[x * 3 + 1] = rgb[x * 3 + 1];
            row[x * 3 + 2] = rgb[x * 3];
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    return std::fclose(file) == 0;
}

bool WritePhotoGif(const std::string& path, int width, int height)
{
    test::GifLayout layout;
    layout.screenWidth = width;
    layout.screenHeight = height;
    layout.compress = true;
    layout.palette = CubePalette();
    // The frame starts filled with index 0; the loop below replaces each of its pixels.
    test::GifFrameLayout frame = test::SolidFrame(0, 0, width, height, 0);
    const PhotoContent content(width, height);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        content.Row(y, rgb.data());
        std::uint8_t* row = frame.pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            row[x] = Dither(&rgb[x * 3], x, y);
        }
    }
    layout.frames.push_back(std::move(frame));
    return WriteFile(path, test::WriteGif(layout));
}

// Draws a looping scene of full frames: a drifting sky, a ball on a curve and a moving bar. The
// pixel data is palette indices from the start, with no RGB step.
QByteArray AnimatedGif(int width, int height, int frames, int delay)
{
    test::GifLayout layout;
    layout.screenWidth = width;
    layout.screenHeight = height;
    layout.loopExtension = true;
    layout.compress = true;
    // A ramp of 192 colours for the sky, 48 shades for the ball, a few for the bar.
    for (int i = 0; i < kSkyColours; ++i) {
        // At the last index, 191, this is 231, 185, 192, so the channels stay within a byte.
        layout.palette.push_back(qRgb(40 + i, 90 + i / 2, 255 - i / 3));
    }
    for (int i = 0; i < kBallShades; ++i) {
        layout.palette.push_back(qRgb(255 - i * 3, 60 + i * 2, 20));
    }
    for (int i = kSkyColours + kBallShades; i < 256; ++i) {
        layout.palette.push_back(qRgb(30, 30 + i - kSkyColours - kBallShades, 30));
    }
    std::minstd_rand grain(11);
    const double pi = 3.14159265358979323846;
    for (int f = 0; f < frames; ++f) {
        test::GifFrameLayout frame = test::SolidFrame(0, 0, width, height, 0, delay, 1);
        // One full turn over the frames, so the step from the last frame back to the first is as
        // small as the others.
        const double phase = 2.0 * pi * f / frames;
        const int ballX = width / 2 + static_cast<int>(std::lround(width / 3.0 * std::cos(phase)));
        const int ballY = height / 2 + static_cast<int>(std::lround(height / 4.0 * std::sin(2.0 * phase)));
        const int radius = height / 6;
        // The bar crosses the picture twice per loop: with 20 frames and width 400 it is at 200 in
        // frame 5 and back at 0 in frame 10.
        const int barLeft = (f * width / frames * 2) % width;
        const int barTop = height * 3 / 4;
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = frame.pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                // The diagonal ramp moves by one colour per frame and wraps within the 192 sky
                // colours.
                int index = ((x + y) * (kSkyColours - 1) / (width + height) + f) % kSkyColours;
                const int dx = x - ballX;
                const int dy = y - ballY;
                const int d2 = dx * dx + dy * dy;
                if (d2 < radius * radius) {
                    // Shades by squared distance from the centre. d2 is below the squared radius,
                    // so the index stays under 240, and a radius of 0 never gets to the division.
                    index = kSkyColours + d2 * (kBallShades - 1) / (radius * radius);
                } else if (y >= barTop && y < barTop + height / 12 && (x - barLeft + width) % width < width / 5) {
                    index = kSkyColours + kBallShades + (x / 16) % (256 - kSkyColours - kBallShades);
                } else if (grain() % 8 == 0) {
                    index = (index + 1) % kSkyColours;  // dither of the sky
                }
                row[x] = static_cast<std::uint8_t>(index);
            }
        }
        layout.frames.push_back(std::move(frame));
    }
    return test::WriteGif(layout);
}

// Makes a clip as video converters do: a still photo with moving water and a ball, where frames
// after the first carry just the changed rectangle. shown and previous hold whole pictures of
// palette indices, and their difference decides what goes into a frame.
QByteArray ClipGif(int width, int height, int frames, int delay)
{
    test::GifLayout layout;
    layout.screenWidth = width;
    layout.screenHeight = height;
    layout.loopExtension = true;
    layout.compress = true;
    layout.palette = CubePalette();
    const PhotoContent content(width, height);
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> photo(pixels * 3);
    for (int y = 0; y < height; ++y) {
        content.Row(y, photo.data() + static_cast<std::size_t>(y) * width * 3);
    }
    const int waterTop = height * 3 / 4;
    const int radius = height / 10;
    const double pi = 3.14159265358979323846;
    std::vector<std::uint8_t> previous;
    std::vector<std::uint8_t> shown(pixels);
    for (int f = 0; f < frames; ++f) {
        const double phase = 2.0 * pi * f / frames;
        // The ball travels from 0.1 to 0.9 of the width; max avoids a division by zero for a
        // single frame.
        const int ballX = static_cast<int>(std::lround(width * (0.1 + 0.8 * f / std::max(1, frames - 1))));
        const int ballY = static_cast<int>(std::lround(height * 0.35 + height * 0.2 * std::sin(3.0 * phase)));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * width + x;
                std::uint8_t rgb[3] = {photo[at * 3], photo[at * 3 + 1], photo[at * 3 + 2]};
                if (y >= waterTop) {
                    const double wave = 22.0 * std::sin(x / 9.0 + y / 4.0 + phase * 6.0);
                    for (std::uint8_t& c : rgb) {
                        c = ClampByte(c + wave);
                    }
                }
                const int dx = x - ballX;
                const int dy = y - ballY;
                if (dx * dx + dy * dy < radius * radius) {
                    const double light = 1.0 - double(dx * dx + dy * dy) / (radius * radius) * 0.7;
                    rgb[0] = ClampByte(250 * light);
                    rgb[1] = ClampByte(120 * light);
                    rgb[2] = ClampByte(30 * light);
                }
                // The dither depends on colour and position alone, so a pixel whose colour stays
                // the same keeps its index, and the comparison with the previous frame finds real
                // changes only.
                shown[at] = Dither(rgb, x, y);
            }
        }
        // Only the rectangle that changed, the rest of it transparent.
        int left = 0;
        int top = 0;
        int right = width;
        int bottom = height;
        if (!previous.empty()) {
            // Starts as an inside-out rectangle that the first changed pixel turns the right way
            // round. right and bottom lie one past the last changed pixel.
            left = width;
            top = height;
            right = 0;
            bottom = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * width + x;
                    if (shown[at] != previous[at]) {
                        left = std::min(left, x);
                        right = std::max(right, x + 1);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y + 1);
                    }
                }
            }
            // Nothing changed: a frame of one pixel still goes out, so the number of frames stays
            // as asked.
            if (left >= right) {
                left = top = 0;
                right = bottom = 1;
            }
        }
        test::GifFrameLayout frame = test::SolidFrame(left, top, right - left, bottom - top, 0, delay, 1);
        frame.transparentIndex = previous.empty() ? -1 : kClipTransparent;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * width + x;
                // Converts picture to frame coordinates: in a rectangle from x 10 to 30 and from y
                // 5, pixel (12, 6) goes to 1 * 20 + 2 = 22.
                frame.pixels[static_cast<std::size_t>(y - top) * (right - left) + (x - left)] =
                    previous.empty() || shown[at] != previous[at] ? shown[at] : kClipTransparent;
            }
        }
        layout.frames.push_back(std::move(frame));
        previous = shown;
    }
    return test::WriteGif(layout);
}

// Matches any part of the name; unset or empty lets every case run.
bool CaseWanted(const std::string& name)
{
    const char* only = std::getenv("PIXMETRA_BENCH_CASES");
    return !only || !*only || name.find(only) != std::string::npos;
}

bool WriteFile(const std::string& path, const QByteArray& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file) ==
                         static_cast<std::size_t>(bytes.size());
    // fclose stands first so that the file is closed even after a short write, and because
    // buffered data may fail to reach the disk just then.
    return std::fclose(file) == 0 && written;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    return WriteFile(std::string(QFile::encodeName(path).constData()), bytes);
}

// Runs the same preview calculation as the form instead of repeating its rules here. The box must
// be applied before the picture is fitted into it.
QSize PreviewFit(QSize picture)
{
    CalculatorRecord record;
    record.m_nPixelsH = picture.width();
    record.m_nPixelsV = picture.height();
    PreviewState state;
    ApplyPreviewBox(state);
    FitNewPicture(record, state);
    return {state.m_nFitWidth, state.m_nFitHeight};
}

namespace {

// The child's application: the picture control is a widget.
QApplication& ChildApplication()
{
    // QApplication keeps references to argc and argv for its whole life, so they are static like
    // the application itself.
    static int argc = 1;
    static char name[] = "picture-bench";
    static char* argv[] = {name, nullptr};
    // Has to happen before the application is made, which reads it. A platform chosen from outside
    // is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication app(argc, argv);
    return app;
}

// The form's sequence; false with the reason when a step fails.
bool Choose(CAnimatedPicture& picture, const std::string& path, std::string& why)
{
    // The first load supplies the size from which the preview size follows, the second loads at
    // that size, and the drawing makes sure the picture is really put to use. The order can't
    // change, as each step needs the one before.
    if (picture.Load(path) != 1) {
        why = "Load: " + picture.LastLoad().reason;
        return false;
    }
    const PictureSize size = picture.GetSize();
    const QSize fit = PreviewFit(QSize(size.cx, size.cy));
    if (picture.LoadScaled(path, fit.width(), fit.height()) != 1) {
        why = "LoadScaled: " + picture.LastLoad().reason;
        return false;
    }
    if (picture.DrawPicture(fit) == DrawResult::Failed) {
        why = "DrawScaled failed";
        return false;
    }
    return true;
}

// Reads one frame or the lot at the given size; an invalid size means the preview size of the
// picture. An empty result means that not even the first frame could be read, while a later
// failure keeps the frames read so far.
std::vector<QImage> ReadScaled(const std::string& path, QSize size, bool allFrames)
{
    QImageReader reader(QString::fromStdString(path));
    reader.setAllocationLimit(1024);
    if (!size.isValid()) {
        size = PreviewFit(reader.size());
    }
    // Must be set before the first read, so that the reader scales while it loads.
    reader.setScaledSize(size);
    std::vector<QImage> frames;
    do {
        QImage image = reader.read();
        if (image.isNull()) {
            break;
        }
        frames.push_back(std::move(image));
    } while (allFrames && reader.canRead());
    return frames;
}

}  // namespace

// Loads one picture to warm up, then measures the same steps on a fresh control. Libraries, fonts
// and static data are in place by then and don't count towards the case.
Measurement MeasureChoosePicture(const std::string& path, const std::string& warmUp)
{
    return MeasureInChild([&](Probe& probe) {
        QApplication& app = ChildApplication();
        std::string why;
        {
            // With its progress dialog, which a long load shows: that code,
            // its style and its fonts are not the load's cost.
            CAnimatedPicture warm;
            warm.SetLoadProgressDelay(std::chrono::milliseconds(0));
            if (!Choose(warm, warmUp, why)) {
                probe.Fail("warm-up " + why);
                return;
            }
            warm.Stop();
        }
        // Works off what the warm-up left in the event queue, so it doesn't fall into the measured
        // span.
        app.processEvents();
        CAnimatedPicture picture;
        probe.Start();
        if (!Choose(picture, path, why)) {
            probe.Fail(why);
            return;
        }
        probe.Stop();
        // What the window's event loop does next frees before it counts.
        app.processEvents();
        // processEvents leaves objects marked with deleteLater alone when no event loop is
        // running, so they are deleted explicitly here. The picture itself is still alive when
        // Held reads, since its memory is what is wanted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        probe.Held();
        picture.Stop();
    });
}

// The same measurement for Qt's own reader. The warm-up loads the image plugin beforehand; the
// frames stay in memory until after Stop, so the peak includes them together. Held isn't called,
// so no held size is reported.
Measurement MeasureQtScaledReader(const std::string& path, const std::string& warmUp, QSize size, bool allFrames)
{
    return MeasureInChild([&](Probe& probe) {
        if (ReadScaled(warmUp, QSize(), allFrames).empty()) {
            probe.Fail("Qt cannot read the warm-up file");
            return;
        }
        probe.Start();
        const std::vector<QImage> frames = ReadScaled(path, size, allFrames);
        probe.Stop();
        if (frames.empty()) {
            probe.Fail("Qt cannot read it");
        }
    });
}

// Times below 100 ms get one decimal, longer ones none: "42.3 ms, 18.0 MiB" or "250 ms, 18.0 MiB".
std::string Cell(const Measurement& m)
{
    if (!m.ok) {
        return "failed: " + m.error;
    }
    return Format(m.ms < 100 ? "%.1f ms, %.1f MiB" : "%.0f ms, %.1f MiB", m.ms, m.peakMiB);
}

void PrintSummary(const std::string& title, const std::vector<SummaryRow>& rows)
{
    std::string table;
    for (const SummaryRow& row : rows) {
        table += RowText(row);
    }
    std::printf("\n### %s\n\n%s%s\n", title.c_str(), Header().c_str(), table.c_str());
    std::fflush(stdout);
    if (const char* summary = std::getenv("PIXMETRA_BENCH_SUMMARY"); summary && *summary) {
        // The heading is written just when the file is missing or empty, so several runs add their
        // rows to one table. The title goes to standard output alone.
        const bool fresh = FileMiB(summary) == 0;
        if (FILE* file = std::fopen(summary, "a")) {
            if (fresh) {
                std::fputs(Header().c_str(), file);
            }
            std::fputs(table.c_str(), file);
            std::fclose(file);
        }
    }
}

}  // namespace pixmetra::bench
