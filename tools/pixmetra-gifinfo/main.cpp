// pixmetra-gifinfo: prints what the GIF scanner finds in each file, frame by
// frame, so a misbehaving animation can be compared with other GIF readers.
#include "picture/gif/GifInput.h"
#include "picture/gif/GifScanner.h"
#include "picture/header/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Follows an error message on stderr, whereas the full help goes to stdout.
constexpr const char* kUsage = "Aufruf: pixmetra-gifinfo [--] DATEI...\n"
                               "       pixmetra-gifinfo -h|--help|--version\n";

constexpr const char* kHelp = "Aufruf: pixmetra-gifinfo [--] DATEI...\n"
                              "       pixmetra-gifinfo -h|--help|--version\n"
                              "\n"
                              "Zeigt für jede DATEI, was der GIF-Leser von Pixmetra darin findet, Bild für\n"
                              "Bild, in dieser Form:\n"
                              "\n"
                              "  DATEI: screen BREITExHÖHE colour table BYTES\n"
                              "  frame N: left L top T width W height H delay D disposal P span S\n"
                              "  ...\n"
                              "  end: offset O ART\n"
                              "  frames: ANZAHL\n"
                              "\n"
                              "Die Bilder sind ab 0 in der Reihenfolge der Datei gezählt. \"colour table\" ist\n"
                              "die globale Farbtabelle in Bytes (0, wenn es keine gibt), \"delay\" die Dauer in\n"
                              "Hundertstelsekunden (-1 für ein Bild ohne Grafiksteuerung), \"disposal\" die\n"
                              "Entsorgungsmethode 0 bis 7. Ein Textbild zeigt sein Textraster als Lage und\n"
                              "Grösse. \"span\" sind die eigenen Bytes des Bildes in der Datei, von seiner\n"
                              "Grafiksteuerung (oder dem Bild) bis zum Ende des Bildes. Die Zeile \"end\" sagt,\n"
                              "wo der Gang durch die Datei endete: die Stelle und was dort steht (trailer,\n"
                              "unrecognised, end of data oder ein Block, der nicht in die Datei passt).\n"
                              "\n"
                              "Eine Datei, die nicht mit GIF87a oder GIF89a beginnt, ergibt \"DATEI: not a GIF\";\n"
                              "eine, deren Kopf oder globale Farbtabelle abgeschnitten ist, \"DATEI: truncated\n"
                              "header\". Gelesen wird nur, was der Aufbau einer GIF-Datei verlangt: von einer\n"
                              "Datei, die kein GIF ist, nur die Kennung, von einem GIF nichts nach seinem Ende.\n"
                              "Nur gewöhnliche Dateien werden gelesen. Eine Datei, die sich nicht lesen lässt,\n"
                              "steht mit dem Grund auf stderr, und die nächste folgt. Jede Meldung beginnt mit\n"
                              "\"pixmetra-gifinfo: \" und nennt die Datei oder Option.\n"
                              "\n"
                              "Optionen:\n"
                              "  -h, --help   diese Hilfe anzeigen\n"
                              "  --version    die Version anzeigen\n"
                              "  --           beendet die Optionen; was folgt, ist eine DATEI\n"
                              "\n"
                              "Rückgabewerte: 0 jede Datei wurde gelesen; 1 eine liess sich nicht lesen;\n"
                              "2 falscher Aufruf.\n";

// "GIF87a" or "GIF89a": all a file that is none needs to show it.
constexpr std::size_t kSignatureBytes = 6;
// A GIF of this size or more whose walk stops at a block that does not fit
// is refused as too large: the block lies beyond what a walk can reach.
constexpr std::uint64_t kMaxGifBytes = std::numeric_limits<std::uint32_t>::max();

// Reads of the opened file, one pread each; the errno of the last failure is
// kept for the message.
struct FileReads {
    int fd = -1;
    int error = 0;

    long long operator()(std::uint64_t pos, std::uint8_t* out, std::size_t count)
    {
        for (;;) {
            const ssize_t n = pread(fd, out, count, static_cast<off_t>(pos));
            if (n >= 0)
                return n;
            if (errno != EINTR) {
                error = errno;
                return -1;
            }
        }
    }
};

// Up to count bytes from the start, whatever size the file says it has: a
// file such as /proc/self/mem tells its failure only when read. -1 on a failure.
long long ReadStart(FileReads& reads, std::uint8_t* out, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        const long long n = reads(got, out + got, count - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

// Names the block at which the walk stopped. A known block other than the trailer stops it only by
// not fitting, hence the addition in brackets.
const char* KindName(pixmetra::GifBlockKind kind)
{
    using pixmetra::GifBlockKind;
    switch (kind) {
    case GifBlockKind::ApplicationExtension: return "application extension (does not fit)";
    case GifBlockKind::CommentExtension: return "comment extension (does not fit)";
    case GifBlockKind::GraphicControlExtension: return "graphic control extension (does not fit)";
    case GifBlockKind::PlainTextExtension: return "plain text extension (does not fit)";
    case GifBlockKind::ImageDescriptor: return "image (does not fit)";
    case GifBlockKind::Trailer: return "trailer";
    case GifBlockKind::Unrecognised: break;
    }
    return "unrecognised";
}

// Where a walk over the frames ended.
struct WalkEnd {
    bool readFailed = false;
    std::uint64_t stop = 0;
    bool atEnd = false;  // the walk reached the end of the file
    pixmetra::GifBlockKind kind = pixmetra::GifBlockKind::Unrecognised;
    int frames = 0;
};

// Walks the frames after walker.Start, printing each when print is set.
WalkEnd WalkFrames(pixmetra::GifFrameWalker& walker, const pixmetra::GifInput& input, bool print)
{
    WalkEnd end;
    pixmetra::GifFrameSpan span;
    pixmetra::GifFrame frame;
    bool isImage = false;
    while (walker.NextFrame(span, frame, isImage)) {
        if (print)
            std::printf("frame %d: left %d top %d width %d height %d delay %d disposal %d span %u\n", end.frames,
                        frame.nLeft, frame.nTop, frame.nWidth, frame.nHeight, frame.nDelay,
                        static_cast<int>(frame.nDisposal), span.nStop - span.nStart);
        ++end.frames;
    }
    end.stop = walker.Position();
    end.atEnd = end.stop >= input.Length();
    if (!end.atEnd)
        end.kind = walker.CurrentBlockKind();
    end.readFailed = walker.ReadFailed();
    return end;
}

// A walk that ended on a failed read: the file is shorter than when it was
// opened, or the read itself failed.
std::string WalkFailureReason(const pixmetra::RegularFile& file, const FileReads& reads, std::uint64_t length)
{
    if (reads.error != 0)
        return pixmetra::ReadFailureReason(reads.error);
    struct stat now {};
    if (fstat(file.Descriptor(), &now) == 0 && static_cast<std::uint64_t>(now.st_size) < length)
        return "ist beim Lesen kürzer geworden";
    return pixmetra::ReadFailureReason(0);
}

// Prints what the GIF walk finds in a regular file, or says why it cannot:
// only the signature of a file that is no GIF is read, and of a GIF the
// blocks its walk passes, through a window of the file.
bool ShowFile(const std::string& path, std::string& reason)
{
    const pixmetra::RegularFile file(path.c_str());
    switch (file.Why()) {
    case pixmetra::RegularFile::Failure::None: break;
    case pixmetra::RegularFile::Failure::CannotOpen: reason = pixmetra::OpenFailureReason(file.Error()); return false;
    case pixmetra::RegularFile::Failure::NotRegular:
        reason =
            S_ISDIR(file.Info().st_mode) ? "ist ein Ordner" : "ist keine gewöhnliche Datei (Gerät, Pipe oder Socket)";
        return false;
    case pixmetra::RegularFile::Failure::ReadFailed: reason = "Lesefehler"; return false;
    }
    FileReads reads;
    reads.fd = file.Descriptor();
    std::uint8_t signature[kSignatureBytes];
    const long long got = ReadStart(reads, signature, kSignatureBytes);
    if (got < 0) {
        reason = pixmetra::ReadFailureReason(reads.error);
        return false;
    }
    if (!pixmetra::GifScanner::IsGif(signature, static_cast<std::uint32_t>(got))) {
        std::printf("%s: not a GIF\n", path.c_str());
        return true;
    }

    const auto length = static_cast<std::uint64_t>(std::max<off_t>(file.Info().st_size, 0));
    const pixmetra::GifInput input = pixmetra::GifInput::FromReads(std::ref(reads), length);
    if (length >= kMaxGifBytes) {
        // Refused before anything of it is printed, so walked once unseen.
        pixmetra::GifFrameWalker walker(input);
        pixmetra::GifHeader header;
        if (walker.Start(header)) {
            const WalkEnd end = WalkFrames(walker, input, false);
            if (end.readFailed) {
                reason = WalkFailureReason(file, reads, length);
                return false;
            }
            if (end.kind != pixmetra::GifBlockKind::Trailer && end.kind != pixmetra::GifBlockKind::Unrecognised) {
                reason = "grösser als 4 GiB";
                return false;
            }
        }
    }

    pixmetra::GifFrameWalker walker(input);
    pixmetra::GifHeader header;
    if (!walker.Start(header)) {
        if (walker.ReadFailed()) {
            reason = WalkFailureReason(file, reads, length);
            return false;
        }
        std::printf("%s: truncated header\n", path.c_str());
        return true;
    }
    std::printf("%s: screen %dx%d colour table %d\n", path.c_str(), header.nScreenWidth, header.nScreenHeight,
                header.nColorTableSize);
    const WalkEnd end = WalkFrames(walker, input, true);
    if (end.readFailed) {
        // The frames printed are those read before the file changed.
        reason = WalkFailureReason(file, reads, length);
        return false;
    }
    std::printf("end: offset %llu %s\n", static_cast<unsigned long long>(end.stop),
                end.atEnd ? "end of data" : KindName(end.kind));
    std::printf("frames: %d\n", end.frames);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> paths;
    std::set<std::string> given;
    bool filesOnly = false;
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            filesOnly = true;
            continue;
        }
        if (arg != "-h" && arg != "--help" && arg != "--version") {
            std::fprintf(stderr, "pixmetra-gifinfo: %s: unbekannte Option\n%s", arg.c_str(), kUsage);
            return 2;
        }
        if (!given.insert(arg == "-h" ? "--help" : arg).second) {
            std::fprintf(stderr, "pixmetra-gifinfo: %s: die Option ist zweimal angegeben\n%s", arg.c_str(), kUsage);
            return 2;
        }
        (arg == "--version" ? version : help) = true;
    }
    if (help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (version) {
        std::printf("pixmetra-gifinfo %s\n", PIXMETRA_VERSION);
        return 0;
    }
    if (paths.empty()) {
        std::fprintf(stderr, "pixmetra-gifinfo: keine DATEI angegeben\n%s", kUsage);
        return 2;
    }
    int status = 0;
    for (const std::string& path : paths) {
        std::string reason;
        if (!ShowFile(path, reason)) {
            std::fflush(stdout);
            std::fprintf(stderr, "pixmetra-gifinfo: %s: %s\n", path.c_str(), reason.c_str());
            status = 1;
            continue;
        }
        std::fflush(stdout);
    }
    return status;
}
