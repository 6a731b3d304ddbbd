// "Bild wählen" on large stills of the other formats the window reads, each
// beside Qt's scaled reader on the same file in the same run: an 8000 x 8000
// PNG, a 100 Mpx TIFF, a 24 Mpx and a 64 Mpx interlaced PNG, a 48 Mpx BMP,
// and a WebP, a HEIC and an AVIF where cwebp and heif-enc are there to write
// them. An interlaced PNG is also held against libpng reading only Adam7's
// first pass, already larger than the preview: the least any reader can do
// before it shows one. A phone's 48 Mpx grid HEIC is held against libheif's
// decode of its thumbnail (when the thumbnail covers the preview) or of all
// its tiles on all cores, and vipsthumbnail where it is there.
#include "bench/picture/BenchSupport.h"

#include <QSize>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <libheif/heif.h>
#include <optional>
#include <png.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pixmetra::bench {
namespace {

// What libheif alone does for a grid HEIC, measured beside "Bild wählen".
enum class HeifReference {
    None,
    Thumbnail,  // decodes the thumbnail, which covers the preview
    AllTiles,   // decodes the whole picture on all cores
};

struct StillCase {
    const char* name;
    const char* kind;  // what the file name ends in
    int width;
    int height;
    std::function<bool(const std::string& path, int width, int height)> write;
    bool firstPassLimit = false;  // timed against libpng's first Adam7 pass
    HeifReference heif = HeifReference::None;
};

// libpng reading the rows of Adam7's first pass as they are stored, a pixel
// in eight of every eighth row, and stopping there: without libpng's
// interlace handling nothing is widened to the whole row.
bool ReadFirstPass(const std::string& path, std::string& why)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        why = "cannot open";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        why = "libpng failed";
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_ADAM7) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        why = "not interlaced";
        return false;
    }
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    const png_uint_32 passRows = (png_get_image_height(png, info) + 7) / 8;
    for (png_uint_32 y = 0; y < passRows; ++y) {
        png_read_row(png, row.data(), nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

Measurement MeasureFirstPass(const std::string& path, const std::string& warmUp)
{
    return MeasureInChild([&](Probe& probe) {
        std::string why;
        if (!ReadFirstPass(warmUp, why)) {
            probe.Fail("warm-up: " + why);
            return;
        }
        probe.Start();
        const bool read = ReadFirstPass(path, why);
        probe.Stop();
        if (!read) {
            probe.Fail(why);
        }
    });
}

// Starts argv[0], looked up on PATH, and waits for it to end. Only a normal exit with status 0
// gives true, so a program that is not installed counts like one that fails. argv must not be
// empty.
bool Run(const std::vector<std::string>& argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        // execvp finds the end of the arguments by this null pointer.
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit leaves the stdio buffers copied from the parent
        // unflushed, so their text is not printed twice.
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A PNG of the photo handed to an encoder program, then removed.
bool ThroughPng(const std::string& path, int width, int height, const std::vector<std::string>& before,
                const std::vector<std::string>& after)
{
    const std::string png = path + ".png";
    // For WebP this builds: cwebp -quiet -q 80 FILE.webp.png -o FILE.webp.
    std::vector<std::string> argv = before;
    argv.push_back(png);
    argv.insert(argv.end(), after.begin(), after.end());
    argv.push_back(path);
    const bool written = WritePhotoPng(png, width, height) && Run(argv);
    std::remove(png.c_str());
    return written;
}

// The bytes of a file libheif writes, kept in memory.
heif_error Append(heif_context*, const void* data, size_t size, void* user)
{
    auto* bytes = static_cast<std::string*>(user);
    bytes->append(static_cast<const char*>(data), size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

std::uint32_t U32At(const std::string& b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

std::string U16(std::uint32_t v)
{
    return {char(v >> 8), char(v)};
}

std::string U32(std::uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Box(const char* type, const std::string& body)
{
    return U32(std::uint32_t(8 + body.size())) + type + body;
}

std::string FullBox(const char* type, int version, const std::string& body)
{
    return Box(type, std::string(1, char(version)) + std::string(3, '\0') + body);
}

// The first box of type within [from, to): its start and end.
std::optional<std::pair<std::size_t, std::size_t>> Find(const std::string& b, std::size_t from, std::size_t to,
                                                        const char* type)
{
    for (std::size_t at = from; at + 8 <= to;) {
        const std::size_t size = U32At(b, at);
        if (size < 8 || at + size > to) {
            return std::nullopt;
        }
        if (b.compare(at + 4, 4, type) == 0) {
            return std::make_pair(at, at + size);
        }
        at += size;
    }
    return std::nullopt;
}

// One HEVC picture as libheif's x265 plug-in codes it: its hvcC property
// and its coded data, taken from the one-picture file libheif writes.
struct Coded {
    std::string hvcC;
    std::string data;
};

std::optional<Coded> EncodeHevc(const std::vector<std::uint8_t>& rgb, int width, int height)
{
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    std::string file;
    bool ok = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
              heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code ==
                  heif_error_Ok &&
              heif_image_add_plane(image, heif_channel_interleaved, width, height, 8).code == heif_error_Ok;
    if (ok) {
        heif_encoder_set_lossy_quality(encoder, 80);
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < height; ++y) {
            std::memcpy(plane + std::ptrdiff_t(y) * stride, &rgb[std::size_t(y) * width * 3], std::size_t(width) * 3);
        }
        heif_writer writer{1, Append};
        ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok &&
             heif_context_write(context, &writer, &file).code == heif_error_Ok;
    }
    if (image != nullptr) {
        heif_image_release(image);
    }
    if (encoder != nullptr) {
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    if (!ok) {
        return std::nullopt;
    }
    // libheif's layout of one picture: iloc version 0 or 1 with 4-byte
    // offsets, lengths and base offset, one item of one extent.
    const auto meta = Find(file, 0, file.size(), "meta");
    const auto iprp = meta ? Find(file, meta->first + 12, meta->second, "iprp") : std::nullopt;
    const auto iloc = meta ? Find(file, meta->first + 12, meta->second, "iloc") : std::nullopt;
    const auto ipco = iprp ? Find(file, iprp->first + 8, iprp->second, "ipco") : std::nullopt;
    const auto hvcC = ipco ? Find(file, ipco->first + 8, ipco->second, "hvcC") : std::nullopt;
    if (!hvcC || !iloc || file[iloc->first + 8] != 0 || U32At(file, iloc->first + 12) >> 16 != 0x4440 ||
        (U32At(file, iloc->first + 12) & 0xFFFF) != 1 || (U32At(file, iloc->first + 24) >> 16) != 1) {
        return std::nullopt;
    }
    const std::size_t offset = U32At(file, iloc->first + 20) + U32At(file, iloc->first + 26);
    const std::size_t length = U32At(file, iloc->first + 30);
    if (offset + length > file.size()) {
        return std::nullopt;
    }
    return Coded{file.substr(hvcC->first, hvcC->second - hvcC->first), file.substr(offset, length)};
}

// A phone's HEIC: the photo in a grid of 512 x 512 tiles, each coded on
// its own, the grid cut to the photo's size, and a thumbnail of at most
// thumbnail pixels a side.
bool WriteGridHeic(const std::string& path, int width, int height, int thumbnail)
{
    constexpr int kTile = 512;
    const int columns = (width + kTile - 1) / kTile;
    const int rows = (height + kTile - 1) / kTile;
    const PhotoContent photo(width, height);
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        photo.Row(y, &pixels[std::size_t(y) * width * 3]);
    }
    std::vector<Coded> tiles;
    std::vector<std::uint8_t> tile(std::size_t(kTile) * kTile * 3);
    for (int ty = 0; ty < rows; ++ty) {
        for (int tx = 0; tx < columns; ++tx) {
            // Beyond the photo's edge its last pixels repeat, as cameras pad.
            for (int y = 0; y < kTile; ++y) {
                const int sy = std::min(ty * kTile + y, height - 1);
                for (int x = 0; x < kTile; ++x) {
                    const int sx = std::min(tx * kTile + x, width - 1);
                    std::memcpy(&tile[(std::size_t(y) * kTile + x) * 3], &pixels[(std::size_t(sy) * width + sx) * 3],
                                3);
                }
            }
            std::optional<Coded> coded = EncodeHevc(tile, kTile, kTile);
            if (!coded || (!tiles.empty() && coded->hvcC != tiles.front().hvcC)) {
                return false;
            }
            tiles.push_back(std::move(*coded));
        }
    }
    // The thumbnail: the photo averaged by squares.
    const int factor = (std::max(width, height) + thumbnail - 1) / thumbnail;
    const int thumbWidth = width / factor;
    const int thumbHeight = height / factor;
    std::vector<std::uint8_t> small(std::size_t(thumbWidth) * thumbHeight * 3);
    for (int oy = 0; oy < thumbHeight; ++oy) {
        for (int ox = 0; ox < thumbWidth; ++ox) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int y = oy * factor; y < (oy + 1) * factor; ++y) {
                    for (int x = ox * factor; x < (ox + 1) * factor; ++x) {
                        sum += pixels[(std::size_t(y) * width + x) * 3 + std::size_t(c)];
                    }
                }
                small[(std::size_t(oy) * thumbWidth + ox) * 3 + std::size_t(c)] =
                    std::uint8_t((sum + factor * factor / 2) / (factor * factor));
            }
        }
    }
    const std::optional<Coded> thumb = EncodeHevc(small, thumbWidth, thumbHeight);
    if (!thumb) {
        return false;
    }
    // Items 1..n the tiles, n + 1 the grid, n + 2 the thumbnail.
    const auto count = std::uint32_t(tiles.size());
    const std::uint32_t grid = count + 1;
    const std::uint32_t thumbItem = count + 2;
    std::string infos = U16(count + 2);
    for (std::uint32_t i = 1; i <= count; ++i) {
        // Flag 1: hidden, the tiles are no pictures of their own.
        infos += Box("infe", std::string{2, 0, 0, 1} + U16(i) + U16(0) + "hvc1" + std::string(1, '\0'));
    }
    infos += FullBox("infe", 2, U16(grid) + U16(0) + "grid" + std::string(1, '\0'));
    infos += FullBox("infe", 2, U16(thumbItem) + U16(0) + "hvc1" + std::string(1, '\0'));
    std::string dimg = U16(grid) + U16(count);
    for (std::uint32_t i = 1; i <= count; ++i) {
        dimg += U16(i);
    }
    const std::string thmb = U16(thumbItem) + U16(1) + U16(grid);
    const std::string gridData =
        std::string{0, 0, char(rows - 1), char(columns - 1)} + U16(std::uint32_t(width)) + U16(std::uint32_t(height));
    const auto ispe = [](int w, int h) { return FullBox("ispe", 0, U32(std::uint32_t(w)) + U32(std::uint32_t(h))); };
    // Properties 1 tile hvcC, 2 tile ispe, 3 grid ispe, 4 thumbnail hvcC, 5 thumbnail ispe.
    std::string associations = U32(count + 2);
    for (std::uint32_t i = 1; i <= count; ++i) {
        associations += U16(i) + std::string{2, char(0x81), 2};
    }
    associations += U16(grid) + std::string{1, 3};
    associations += U16(thumbItem) + std::string{2, char(0x84), 5};
    const std::string properties =
        Box("iprp", Box("ipco", tiles.front().hvcC + ispe(kTile, kTile) + ispe(width, height) + thumb->hvcC +
                                    ispe(thumbWidth, thumbHeight)) +
                        FullBox("ipma", 0, associations));
    const std::string ftyp = Box("ftyp", std::string("heic") + U32(0) + "mif1" + "heic");
    const auto metaWith = [&](std::uint32_t dataStart) {
        std::string locations = std::string{0x44, 0} + U16(count + 2);
        std::uint32_t at = dataStart;
        for (std::uint32_t i = 1; i <= count; ++i) {
            locations += U16(i) + U16(0) + U16(0) + U16(1) + U32(at) + U32(std::uint32_t(tiles[i - 1].data.size()));
            at += std::uint32_t(tiles[i - 1].data.size());
        }
        locations += U16(grid) + U16(1) + U16(0) + U16(1) + U32(0) + U32(std::uint32_t(gridData.size()));
        locations += U16(thumbItem) + U16(0) + U16(0) + U16(1) + U32(at) + U32(std::uint32_t(thumb->data.size()));
        return FullBox("meta", 0,
                       FullBox("hdlr", 0, U32(0) + "pict" + std::string(12, '\0') + std::string(1, '\0')) +
                           FullBox("pitm", 0, U16(grid)) + FullBox("iloc", 1, locations) + FullBox("iinf", 0, infos) +
                           Box("idat", gridData) + FullBox("iref", 0, Box("dimg", dimg) + Box("thmb", thmb)) +
                           properties);
    };
    const std::uint32_t dataStart = std::uint32_t(ftyp.size() + metaWith(0).size() + 8);
    std::string mdat;
    for (const Coded& coded : tiles) {
        mdat += coded.data;
    }
    mdat += thumb->data;
    const std::string bytes = ftyp + metaWith(dataStart) + Box("mdat", mdat);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

// libheif's decode of the thumbnail or of the whole picture to RGB, as a
// viewer built on it would do it.
bool DecodeWithLibheif(const std::string& path, HeifReference what)
{
    heif_context* context = heif_context_alloc();
    heif_context_set_max_decoding_threads(context, int(std::max(1u, std::thread::hardware_concurrency())));
    heif_image_handle* primary = nullptr;
    heif_image_handle* thumbnail = nullptr;
    heif_image* image = nullptr;
    heif_item_id id = 0;
    bool ok = heif_context_read_from_file(context, path.c_str(), nullptr).code == heif_error_Ok &&
              heif_context_get_primary_image_handle(context, &primary).code == heif_error_Ok;
    if (ok && what == HeifReference::Thumbnail) {
        ok = heif_image_handle_get_list_of_thumbnail_IDs(primary, &id, 1) == 1 &&
             heif_image_handle_get_thumbnail(primary, id, &thumbnail).code == heif_error_Ok;
    }
    ok = ok && heif_decode_image(thumbnail != nullptr ? thumbnail : primary, &image, heif_colorspace_RGB,
                                 heif_chroma_interleaved_RGB, nullptr)
                       .code == heif_error_Ok;
    if (image != nullptr) {
        heif_image_release(image);
    }
    if (thumbnail != nullptr) {
        heif_image_handle_release(thumbnail);
    }
    if (primary != nullptr) {
        heif_image_handle_release(primary);
    }
    heif_context_free(context);
    return ok;
}

Measurement MeasureLibheif(const std::string& path, const std::string& warmUp, HeifReference what)
{
    return MeasureInChild([&](Probe& probe) {
        if (!DecodeWithLibheif(warmUp, what)) {
            probe.Fail("libheif cannot decode the warm-up file");
            return;
        }
        probe.Start();
        const bool ok = DecodeWithLibheif(path, what);
        probe.Stop();
        if (!ok) {
            probe.Fail("libheif cannot decode it");
        }
    });
}

bool OnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        if (end > at && access((dirs.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

const std::vector<StillCase>& Cases()
{
    static const std::vector<StillCase> cases = {
        {"png-8000x8000", "png", 8000, 8000,
         [](const std::string& path, int w, int h) { return WritePhotoPng(path, w, h); }},
        {"tiff-100mpx", "tif", 11648, 8736, WritePhotoTiff},
        {"png-6000x4000-interlaced", "png", 6000, 4000,
         [](const std::string& path, int w, int h) { return WritePhotoPng(path, w, h, true); }, true},
        {"png-8000x8000-interlaced", "png", 8000, 8000,
         [](const std::string& path, int w, int h) { return WritePhotoPng(path, w, h, true); }, true},
        {"bmp-8000x6000", "bmp", 8000, 6000, WritePhotoBmp},
        {"webp-8000x6000", "webp", 8000, 6000,
         [](const std::string& path, int w, int h) {
             return ThroughPng(path, w, h, {"cwebp", "-quiet", "-q", "80"}, {"-o"});
         }},
        {"heic-4032x3024", "heic", 4032, 3024,
         [](const std::string& path, int w, int h) {
             return ThroughPng(path, w, h, {"heif-enc", "-q", "80"}, {"-o"});
         }},
        {"avif-4032x3024", "avif", 4032, 3024,
         [](const std::string& path, int w, int h) {
             return ThroughPng(path, w, h, {"heif-enc", "-A", "-q", "60"}, {"-o"});
         }},
        // The preview of 350 x 262 is covered by a thumbnail of 400 x 300,
        // not by one of 320 x 240.
        {"heic-grid-8000x6000-thumb400", "heic", 8000, 6000,
         [](const std::string& path, int w, int h) { return WriteGridHeic(path, w, h, 400); }, false,
         HeifReference::Thumbnail},
        {"heic-grid-8000x6000-thumb320", "heic", 8000, 6000,
         [](const std::string& path, int w, int h) { return WriteGridHeic(path, w, h, 320); }, false,
         HeifReference::AllTiles},
    };
    return cases;
}

}  // namespace
}  // namespace pixmetra::bench

int main()
{
    using namespace pixmetra::bench;
    std::vector<SummaryRow> rows;
    for (const StillCase& c : Cases()) {
        if (!CaseWanted(c.name)) {
            continue;
        }
        const auto write = [&c](int w, int h) {
            return [&c, w, h](const std::string& path) { return c.write(path, w, h); };
        };
        const std::string stem = std::string("photo-") + c.name;
        const std::string path = Fixture(stem + "." + c.kind, write(c.width, c.height));
        const std::string warm = Fixture(std::string("warm-") + c.name + "." + c.kind, write(640, 480));
        if (path.empty() || warm.empty()) {
            std::fprintf(stderr, "skipping %s: cannot write it\n", c.name);
            continue;
        }
        const QSize fit = PreviewFit(QSize(c.width, c.height));
        std::vector<std::function<Measurement()>> measures = {
            [&] { return MeasureChoosePicture(path, warm); },
            [&] { return MeasureQtScaledReader(path, warm, fit, false); },
        };
        std::optional<std::size_t> passAt;
        std::optional<std::size_t> heifAt;
        std::optional<std::size_t> vipsAt;
        if (c.firstPassLimit) {
            passAt = measures.size();
            measures.push_back([&] { return MeasureFirstPass(path, warm); });
        }
        const std::string shrunk = FixtureDir() + "/vipsthumbnail-out.jpg";
        if (c.heif != HeifReference::None) {
            heifAt = measures.size();
            measures.push_back([&] { return MeasureLibheif(path, warm, c.heif); });
            if (OnPath("vipsthumbnail")) {
                const std::string size = std::to_string(fit.width()) + "x" + std::to_string(fit.height());
                vipsAt = measures.size();
                measures.push_back([&] { return MeasureProgram({"vipsthumbnail", path, "-s", size, "-o", shrunk}); });
            }
        }
        const std::vector<Measurement> m = MeasureInTurns(measures);
        std::remove(shrunk.c_str());
        SummaryRow row;
        row.name = c.name;
        char file[96];
        std::snprintf(file, sizeof(file), "%d x %d, %.1f MiB", c.width, c.height, FileMiB(path));
        row.file = file;
        row.pixmetra = m[0];
        const std::vector<std::string>& columns = ReferenceColumns();
        const bool thumbnail = c.heif == HeifReference::Thumbnail;
        row.references = {{columns[0], m[1]}};
        if (passAt) {
            row.references.push_back({columns[5], m[*passAt]});
        }
        if (heifAt) {
            row.references.push_back({thumbnail ? columns[6] : columns[7], m[*heifAt]});
        }
        if (vipsAt) {
            row.references.push_back({columns[8], m[*vipsAt]});
        }
        if (row.pixmetra.ok) {
            row.targets.push_back(
                {kPeakTarget, "", row.pixmetra.peakMiB, std::max(64.0, m[1].ok ? 2.0 * m[1].peakMiB : 0.0), "MiB"});
            // A HEIF keeps the picture it shows at twice the fit on each
            // axis, and may hold 2 MiB besides.
            const bool heif = std::string(c.kind) == "heic" || std::string(c.kind) == "avif";
            const double shown = double(fit.width()) * fit.height() * 4 / (1 << 20);
            row.targets.push_back({kHeldTarget, "", row.pixmetra.heldMiB, heif ? 4 * shown + 2.0 : shown + 1.0, "MiB"});
            // Passes past the one the shown size needs are not to be read.
            if (passAt && m[*passAt].ok && m[*passAt].ms > 0) {
                row.targets.push_back({kTimeTarget, "pass 1", row.pixmetra.ms / m[*passAt].ms, 2.0, "x"});
            }
            if (heifAt && m[*heifAt].ok && m[*heifAt].ms > 0) {
                row.targets.push_back({kTimeTarget, thumbnail ? "libheif thumbnail" : "libheif all tiles",
                                       row.pixmetra.ms / m[*heifAt].ms, thumbnail ? 2.0 : 1.25, "x"});
            }
        }
        std::fprintf(stderr, "%s: Pixmetra %s\n", c.name, Cell(row.pixmetra).c_str());
        rows.push_back(std::move(row));
    }
    PrintSummary("\"Bild wählen\" on other stills", rows);
    return 0;
}
