// pixmetra-gifinfo: prints what the GIF scanner finds in each file, frame by
// frame, so a misbehaving animation can be compared with other GIF readers.
#include "picture/gif/GifScanner.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ios>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: pixmetra-gifinfo [--] FILE...\n"
                               "       pixmetra-gifinfo -h|--help|--version\n";

constexpr const char* kHelp = "usage: pixmetra-gifinfo FILE...\n"
                              "\n"
                              "Prints for each FILE what Pixmetra's GIF scanner finds, in this form:\n"
                              "\n"
                              "  FILE: screen WIDTHxHEIGHT colour table BYTES\n"
                              "  frame N: left L top T width W height H delay D disposal P span S\n"
                              "  ...\n"
                              "  end: offset O KIND\n"
                              "  frames: COUNT\n"
                              "\n"
                              "Frames are numbered from 0 in file order. The colour table is the global\n"
                              "one in bytes (0 when there is none). The delay is in hundredths of a\n"
                              "second, -1 for a frame without graphic control extension; the disposal\n"
                              "method is 0..7. A plain text frame shows its text grid as its geometry.\n"
                              "The span is the frame's own bytes in the file, from its graphic control\n"
                              "extension (or image) to the end of its image. The end line tells where\n"
                              "the walk stopped: the offset and the kind of block found there (trailer,\n"
                              "unrecognised, end of data, or a block that does not fit in the file).\n"
                              "\n"
                              "A file that is not GIF87a or GIF89a prints \"FILE: not a GIF\"; one whose\n"
                              "header or global colour table is cut short prints \"FILE: truncated header\".\n"
                              "A file that cannot be read is reported on stderr and the next is taken.\n"
                              "\n"
                              "Only regular files are read. Every error starts with \"pixmetra-gifinfo: \"\n"
                              "and names the file or option it concerns.\n"
                              "\n"
                              "Options: -h, --help this help; --version the version; -- ends the options.\n"
                              "\n"
                              "Exit status: 0 when every file was read, 1 when one could not be, 2 on\n"
                              "a usage error.\n";

// The bytes of a regular file, or why there are none. A pipe or a device
// would block or never end, and a file past 4 GiB is refused before reading.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::string& reason)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > std::numeric_limits<std::uint32_t>::max()) {
        reason = "larger than 4 GiB";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot read";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        reason = "cannot read";
        return std::nullopt;
    }
    return bytes;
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
            std::fprintf(stderr, "pixmetra-gifinfo: %s: unknown option\n%s", arg.c_str(), kUsage);
            return 2;
        }
        if (!given.insert(arg == "-h" ? "--help" : arg).second) {
            std::fprintf(stderr, "pixmetra-gifinfo: %s: given twice\n%s", arg.c_str(), kUsage);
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
        std::fprintf(stderr, "pixmetra-gifinfo: no FILE given\n%s", kUsage);
        return 2;
    }
    int status = 0;
    for (const std::string& path : paths) {
        std::string reason;
        const std::optional<std::vector<std::uint8_t>> bytes = ReadFile(path, reason);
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
