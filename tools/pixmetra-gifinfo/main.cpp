// pixmetra-gifinfo: prints what the GIF scanner finds in each file, frame by
// frame, so a misbehaving animation can be compared with other GIF readers.
#include "picture/gif/GifExtent.h"
#include "picture/gif/GifScanner.h"
#include "picture/header/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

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

// "GIF87a" or "GIF89a": all a file that is none needs to show it; a GIF is
// read on only as far as its blocks reach (picture/gif/GifExtent.h).
constexpr std::size_t kSignatureBytes = 6;
// Scan positions are 32-bit.
constexpr std::uint64_t kMaxGifBytes = std::numeric_limits<std::uint32_t>::max();

// Appends up to count bytes from the end of bytes on; false on a read error
// (errno kept in error). Fewer bytes than asked for means the file ended.
bool ReadMore(int fd, std::vector<std::uint8_t>& bytes, std::size_t count, int& error)
{
    const std::size_t start = bytes.size();
    bytes.resize(start + count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = pread(fd, bytes.data() + start + got, count - got, static_cast<off_t>(start + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            bytes.resize(start + got);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(start + got);
    return true;
}

// What the GIF grammar needs of a regular file, or why it cannot be read:
// the signature first, and only for a GIF the blocks up to where its walk ends.
std::optional<std::vector<std::uint8_t>> ReadGifBytes(const std::string& path, std::string& reason)
{
    const pixmetra::RegularFile file(path.c_str());
    switch (file.Why()) {
    case pixmetra::RegularFile::Failure::None: break;
    case pixmetra::RegularFile::Failure::CannotOpen:
        reason = pixmetra::OpenFailureReason(file.Error());
        return std::nullopt;
    case pixmetra::RegularFile::Failure::NotRegular:
        reason =
            S_ISDIR(file.Info().st_mode) ? "ist ein Ordner" : "ist keine gewöhnliche Datei (Gerät, Pipe oder Socket)";
        return std::nullopt;
    case pixmetra::RegularFile::Failure::ReadFailed: reason = "Lesefehler"; return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    int error = 0;
    if (!ReadMore(file.Descriptor(), bytes, kSignatureBytes, error)) {
        reason = pixmetra::ReadFailureReason(error);
        return std::nullopt;
    }
    if (!pixmetra::GifScanner::IsGif(bytes.data(), static_cast<std::uint32_t>(bytes.size())))
        return bytes;
    std::size_t target = pixmetra::kGifFirstRead;
    for (;;) {
        const std::size_t before = bytes.size();
        if (!ReadMore(file.Descriptor(), bytes, target - before, error)) {
            reason = pixmetra::ReadFailureReason(error);
            return std::nullopt;
        }
        if (bytes.size() < target ||
            pixmetra::GifWalkEndsInside(bytes.data(), static_cast<std::uint32_t>(bytes.size())))
            return bytes;
        if (target >= kMaxGifBytes) {
            reason = "grösser als 4 GiB";
            return std::nullopt;
        }
        target = static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t(target) * 2, kMaxGifBytes));
    }
}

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

void PrintFrames(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const auto length = static_cast<std::uint32_t>(bytes.size());
    if (!pixmetra::GifScanner::IsGif(bytes.data(), length)) {
        std::printf("%s: not a GIF\n", path.c_str());
        return;
    }
    pixmetra::GifHeader header;
    if (!pixmetra::GifScanner::ReadHeader(bytes.data(), length, header)) {
        std::printf("%s: truncated header\n", path.c_str());
        return;
    }
    std::printf("%s: screen %dx%d colour table %d\n", path.c_str(), header.nScreenWidth, header.nScreenHeight,
                header.nColorTableSize);

    pixmetra::GifScanner scanner;
    scanner.SetData(bytes.data(), length, header.nColorTableSize);
    const std::uint32_t overhead =
        pixmetra::GifScanner::kHeaderLength + static_cast<std::uint32_t>(header.nColorTableSize) + 1;
    int frames = 0;
    std::uint32_t chunkLength = 0;
    pixmetra::GifFrame frame;
    while (scanner.ExtractNextFrame(chunkLength, frame)) {
        std::printf("frame %d: left %d top %d width %d height %d delay %d disposal %d span %u\n", frames, frame.nLeft,
                    frame.nTop, frame.nWidth, frame.nHeight, frame.nDelay, static_cast<int>(frame.nDisposal),
                    chunkLength - overhead);
        ++frames;
    }
    const auto stop = static_cast<std::uint32_t>(scanner.ScanPos());
    std::printf("end: offset %u %s\n", stop, stop >= length ? "end of data" : KindName(scanner.CurrentBlockKind()));
    std::printf("frames: %d\n", frames);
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
        const std::optional<std::vector<std::uint8_t>> bytes = ReadGifBytes(path, reason);
        if (!bytes) {
            std::fflush(stdout);
            std::fprintf(stderr, "pixmetra-gifinfo: %s: %s\n", path.c_str(), reason.c_str());
            status = 1;
            continue;
        }
        PrintFrames(path, *bytes);
        std::fflush(stdout);
    }
    return status;
}
