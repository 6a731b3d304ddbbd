// pixmetra-gifinfo: prints what the GIF scanner finds in each file, frame by
// frame, so a misbehaving animation can be compared with other GIF readers.
#include "picture/gif/GifScanner.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ios>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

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
                              "Exit status: 0 when every file was read, 1 when one could not be, 2 on\n"
                              "a usage error.\n";

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    try {
        // A directory opens but throws on the first read.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            return std::nullopt;
        }
        return bytes;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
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
    pixmetra::PictureFrame frame;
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
    std::vector<std::string> paths(argv + 1, argv + argc);
    if (paths.empty()) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    for (const std::string& arg : paths) {
        if (arg == "-h" || arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    int status = 0;
    for (const std::string& path : paths) {
        const std::optional<std::vector<std::uint8_t>> bytes = ReadFile(path);
        if (!bytes) {
            std::fprintf(stderr, "pixmetra-gifinfo: %s: cannot read\n", path.c_str());
            status = 1;
            continue;
        }
        if (bytes->size() > std::numeric_limits<std::uint32_t>::max()) {
            std::fprintf(stderr, "pixmetra-gifinfo: %s: larger than 4 GiB\n", path.c_str());
            status = 1;
            continue;
        }
        PrintFrames(path, *bytes);
        std::fflush(stdout);
    }
    return status;
}
