// What the picture benchmarks share: measuring one case in a child process
// of its own, the files they write once and keep, and the summary table.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pixmetra::bench {

// Resets the peak resident size (VmHWM) to the current one.
void ResetPeakRss();
std::int64_t CurrentRssKiB();
std::int64_t PeakRssKiB();

// Processor time of the whole process, user and system, in seconds.
double ProcessCpuSeconds();

// What one case cost.
struct Measurement {
    bool ok = false;
    std::string error;
    double ms = 0;
    double peakMiB = 0;   // the peak resident size above the base
    double heldMiB = -1;  // resident above the base after the case, its result alive; -1: not taken
};

// Brackets the case inside the child: what comes before Start (set-up, a
// warm-up on a small file) costs nothing, Start trims the heap, resets the
// peak and reads the base.
class Probe {
public:
    void Start();
    void Stop();
    void Held();
    void Fail(std::string why);
    bool Failed() const { return m_failed; }
    Measurement Result() const;

private:
    std::int64_t m_baseKiB = 0;
    std::int64_t m_peakKiB = 0;
    std::int64_t m_heldKiB = -1;
    std::int64_t m_startNs = 0;
    std::int64_t m_ns = 0;
    bool m_started = false;
    bool m_stopped = false;
    bool m_failed = false;
    std::string m_error;
};

// Runs the body in a forked child and hands back what its probe measured;
// a child that crashes, hangs past the timeout or never stops fails.
Measurement MeasureInChild(const std::function<void(Probe&)>& body, int timeoutSeconds = 300);

// Medians of a case and its references measured in turns, so that a busy
// moment of the machine falls on all of them: five turns where the slowest
// takes under 1.5 s, three under 5 s, else the one. $PIXMETRA_BENCH_RUNS
// lowers the count.
std::vector<Measurement> MeasureInTurns(const std::vector<std::function<Measurement()>>& measures);

// A program as a child process: its wall time and its maximum resident size
// from wait4, taken by a small helper so that the benchmark's own size does
// not count.
Measurement MeasureProgram(const std::vector<std::string>& argv);

// Where the written files are kept between runs: $PIXMETRA_BENCH_FIXTURES,
// else $XDG_CACHE_HOME/pixmetra-bench, else ~/.cache/pixmetra-bench.
std::string FixtureDir();

// The kept file of this name, written by `write` in a child process when it
// is missing; empty when it cannot be written.
std::string Fixture(const std::string& name, const std::function<bool(const std::string& path)>& write);

double FileMiB(const std::string& path);

// Photo-like pixels in RGB, row by row: a real photo scaled up with texture
// and grain over it (smooth gradients where the photo is missing).
class PhotoContent {
public:
    PhotoContent(int width, int height);
    void Row(int y, std::uint8_t* rgb) const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width;
    int m_height;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    std::vector<std::uint8_t> m_source;
};

// cjpeg at quality 90 with 4:2:0, as cameras write; the standard progressive
// script where asked.
bool WritePhotoJpeg(const std::string& path, int width, int height, bool progressive);
bool WritePhotoPng(const std::string& path, int width, int height, bool interlaced = false);
// Uncompressed RGB in strips of about 8 KiB, as libtiff writes by default.
bool WritePhotoTiff(const std::string& path, int width, int height);
// 24-bit bottom-up BMP.
bool WritePhotoBmp(const std::string& path, int width, int height);
// One frame in a 6 x 7 x 6 colour cube with ordered dither.
bool WritePhotoGif(const std::string& path, int width, int height);

// An animated GIF of full LZW-compressed frames in 256 colours, like a
// rendered animation: a dithered sky of smooth gradients that drifts, a
// shaded ball on a loop and a bar moving across, each frame different.
QByteArray AnimatedGif(int width, int height, int frames, int delay);

// A clip as GIF encoders leave one: a dithered photo as the first frame,
// then only the rectangle that changed, unchanged pixels transparent: a
// ball crossing the picture and water that shimmers.
QByteArray ClipGif(int width, int height, int frames, int delay);

bool WriteFile(const std::string& path, const QByteArray& bytes);
bool WriteFile(const QString& path, const QByteArray& bytes);

// False for a case whose name lacks $PIXMETRA_BENCH_CASES, where that is set.
bool CaseWanted(const std::string& name);

// The size the form shows a chosen picture at first (FitNewPicture).
QSize PreviewFit(QSize picture);

// "Bild wählen" as the form does it: Load, GetSize, the fit, LoadScaled
// and DrawScaled, with what stays resident while the picture is shown.
Measurement MeasureChoosePicture(const std::string& path, const std::string& warmUp);

// Qt's reader at the preview size; every frame, kept, for an animation.
Measurement MeasureQtScaledReader(const std::string& path, const std::string& warmUp, QSize size, bool allFrames);

// The target columns of the summary.
inline constexpr const char* kPeakTarget = "peak target";
inline constexpr const char* kHeldTarget = "held target";
inline constexpr const char* kTimeTarget = "time target";
inline constexpr const char* kGifMemoryTarget = "GIF memory target";

// A target: the value over its limit passes at 1 and below.
struct Target {
    std::string column;  // one of the target columns
    std::string what;    // for a ratio: what it is measured against
    double value = 0;
    double limit = 0;
    std::string unit;  // "x" for ratios, "MiB"
};

struct SummaryRow {
    std::string name;
    std::string file;  // what the file is: size, kind
    Measurement pixmetra;
    std::vector<std::pair<std::string, Measurement>> references;
    std::vector<Target> targets;
};

// The reference columns of every table, so that the tables of all the
// picture benchmarks join into one.
inline const std::vector<std::string>& ReferenceColumns()
{
    static const std::vector<std::string> columns = {"Qt scaled reader",
                                                     "djpeg -scale 1/8 (its whole RSS)",
                                                     "libjpeg 1/8",
                                                     "libjpeg DC scan 1/8",
                                                     "giflib DGifSlurp",
                                                     "libpng Adam7 pass 1 alone",
                                                     "libheif thumbnail",
                                                     "libheif all tiles, all cores",
                                                     "vipsthumbnail (where installed)"};
    return columns;
}

// Prints the rows as one markdown table; with $PIXMETRA_BENCH_SUMMARY set
// also appends them to that file (its header once) for the run's summary.
void PrintSummary(const std::string& title, const std::vector<SummaryRow>& rows);

// One cell: "123 ms, 45.6 MiB", or why it failed.
std::string Cell(const Measurement& m);

}  // namespace pixmetra::bench
