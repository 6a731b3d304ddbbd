/*
 * Decodes the first picture of a TIFF through libtiff and gives it to a consumer as RGBA8888 rows
 * at full size, top to bottom. Open makes a handle that reads through a Source; ReadLayout settles
 * how the samples lie and picks a converter, or leaves the file to Qt. Decode then walks strips or
 * tiles, converts them and calls the consumer's Begin, Row and End in that order. Leaving a file
 * to Qt has to be decided before Begin, because an empty result promises that the consumer was
 * given nothing.
 */
#include "picture/decode/TiffRowDecoder.h"

#include "picture/decode/PictureFile.h"
#include "picture/decode/PictureLimits.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <tiffio.h>
#include <vector>

namespace pixmetra {
namespace {

// A row may be this wide, and a tile this large on a side, as a PNG's row.
constexpr std::uint32_t kMaxTiffSide = 1u << 20;

// What libtiff may allocate at once. It reads a compressed strip whole
// before it decodes it a row at a time, so a large photo written as one
// strip needs about its file size here.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{kMaxDecodeMiB} * 1024 * 1024;

// The buffers of our own: a row of the file, one tile of each plane read,
// and a row of tiles converted. Real files' tiles are some hundred KiB.
constexpr std::uint64_t kMaxLineBytes = std::uint64_t{64} * 1024 * 1024;
// Counts the tiles of all planes held at once: four planes of 8-bit tiles 4096 on a side take
// exactly this much.
constexpr std::uint64_t kMaxTileBytes = std::uint64_t{64} * 1024 * 1024;
// The picture's width times a tile's height times 4 bytes: with tiles 256 high, a picture may be
// 131072 pixels wide.
constexpr std::uint64_t kMaxBandBytes = std::uint64_t{128} * 1024 * 1024;

// The file as libtiff sees it: one read position per handle.
struct Source {
    // Not owned. Several Sources can share one file, since ReadAt is told the position on each
    // call.
    const PictureFile* file = nullptr;
    std::uint64_t position = 0;
    const Operation* cancel = nullptr;
};

// Gathers short reads until count bytes are there or the file ends, and moves the position only
// when no read failed.
tmsize_t ReadBytes(thandle_t handle, void* out, tmsize_t count)
{
    auto* source = static_cast<Source*>(handle);
    // libtiff knows nothing of cancelling, so a cancelled operation is shown to it as a read
    // error; Broken later tells the two apart.
    if (count < 0 || Cancelled(source->cancel)) {
        return -1;
    }
    auto* bytes = static_cast<std::uint8_t*>(out);
    const auto wanted = static_cast<std::size_t>(count);
    std::size_t done = 0;
    while (done < wanted) {
        const long long n = source->file->ReadAt(source->position + done, bytes + done, wanted - done);
        if (n < 0) {
            return -1;
        }
        // The end of the file gives a short count rather than an error, and libtiff judges whether
        // it can do without the rest.
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    source->position += done;
    return static_cast<tmsize_t>(done);
}

// The handle is opened for reading only, so a write is refused.
tmsize_t WriteBytes(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<Source*>(handle);
    if (whence == SEEK_SET) {
        source->position = offset;
        return offset;
    }
    // Any whence but SEEK_CUR takes the file's end as base here; an unknown one is refused just
    // below.
    const std::uint64_t base = whence == SEEK_CUR ? source->position : static_cast<std::uint64_t>(source->file->Size());
    // Backwards arrives as the unsigned image of a negative offset.
    const auto delta = static_cast<std::int64_t>(offset);
    // Refuses a step to before the start. With base 5, a delta of -5 gives 4 >= 5, which is false,
    // and lands on 0; a delta of -6 gives 5 >= 5 and fails. Adding 1 before negating keeps the
    // smallest 64-bit value from overflowing.
    if ((whence != SEEK_CUR && whence != SEEK_END) || (delta < 0 && std::uint64_t(-(delta + 1)) >= base)) {
        return static_cast<toff_t>(-1);
    }
    // Unsigned addition wraps, so adding the image of a negative offset steps backwards.
    source->position = base + offset;
    return source->position;
}

int CloseFile(thandle_t)
{
    // Nothing to close: the PictureFile belongs to the caller, and other handles may be reading
    // it.
    return 0;
}

toff_t FileSize(thandle_t handle)
{
    return static_cast<toff_t>(static_cast<Source*>(handle)->file->Size());
}

int NoMap(thandle_t, void**, toff_t*)
{
    // Zero tells libtiff that there is no mapping, so it reads through ReadBytes.
    return 0;
}

void NoUnmap(thandle_t, void*, toff_t)
{
}

// libtiff's own handlers print to stderr for the whole process; each handle
// gets this one instead, which keeps what it says to itself.
int Quiet(TIFF*, void*, const char*, const char*, va_list)
{
    // Nonzero marks the message as dealt with, which keeps libtiff from passing it on to the
    // process-wide handler.
    return 1;
}

struct CloseTiff {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, CloseTiff>;

struct FreeOptions {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// The first directory of the file; "m": read through source, never mapped.
TiffHandle Open(Source& source)
{
    // The options are needed only while opening, as libtiff copies them into the handle. The
    // address of source is kept by the handle, however, so source must stay in place and outlive
    // it.
    const std::unique_ptr<TIFFOpenOptions, FreeOptions> options(TIFFOpenOptionsAlloc());
    if (!options) {
        return nullptr;
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    return TiffHandle(TIFFClientOpenExt("picture", "rm", &source, ReadBytes, WriteBytes, Seek, CloseFile, FileSize,
                                        NoMap, NoUnmap, options.get()));
}

// Rgb also covers YCbCr in JPEG, which arrives here already converted.
enum class Colour { Grey, Palette, Rgb, Cmyk };

struct Layout;
// Pixels of the file, stride samples apart, as RGBA8888 straight alpha.
using Converter = void (*)(const Layout& layout, const std::uint8_t* raw, int stride, int count, std::uint8_t* out);

// ReadLayout fills this once; the converters and Decode only read it. Samples beyond used are
// skipped, by the stride when they are interleaved, or by not reading their planes when they are
// separate.
struct Layout {
    Colour colour = Colour::Grey;
    int bits = 8;
    int samples = 1;                                       // a pixel's samples in the file
    int used = 1;                                          // the first ones shown: colour, then alpha
    int alpha = -1;                                        // alpha's sample, or none
    bool associated = false;                               // colour premultiplied by alpha
    bool inverted = false;                                 // grey with 0 white
    bool separate = false;                                 // one plane for each sample
    std::array<std::array<std::uint8_t, 4>, 256> table{};  // a palette, or the levels of grey up to 8 bits
    Converter convert = nullptr;
};

inline std::uint32_t Load16(const std::uint8_t* at)
{
    // Copied because a sample's address need not be aligned for 16 bits. libtiff has already put
    // the bytes in the machine's order.
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline std::uint8_t To8(std::uint32_t value)
{
    // Rounds to the nearest level: 32768 gives 8388607 / 65535, which is 128. The largest sum,
    // 16744192, fits in 32 bits.
    return static_cast<std::uint8_t>((value * 255u + 32767u) / 65535u);
}

inline std::uint32_t Unpremultiply(std::uint32_t colour, std::uint32_t alpha, std::uint32_t top)
{
    // Alpha 0 holds no colour to recover and would divide by zero. At 8 bits, colour 64 under
    // alpha 128 gives (64 * 255 + 64) / 128 = 128. A colour greater than its alpha is held to top.
    // Even at 16 bits the sum stays below 2^32.
    return alpha == 0 ? 0 : std::min(top, (colour * top + alpha / 2) / alpha);
}

// One sample a pixel of 1, 2 or 4 bits, first pixel in the high bits.
void ConvertPacked(const Layout& layout, const std::uint8_t* raw, int, int count, std::uint8_t* out)
{
    const int bits = layout.bits;
    const int perByte = 8 / bits;
    const int mask = (1 << bits) - 1;
    for (int x = 0; x < count; ++x, out += 4) {
        // With 2 bits a pixel, x = 5 is the second pixel of byte 1: the shift is 8 - 2 * 2 = 4,
        // which brings bits 5 and 4 down to the mask.
        const int shift = 8 - bits * (x % perByte + 1);
        std::memcpy(out, layout.table[std::size_t((raw[x / perByte] >> shift) & mask)].data(), 4);
    }
}

// Converts samples of 8 bits, or 16 when kWide. The colour and depth are template arguments, so
// those choices are made once for each instance and not for each pixel; inversion and alpha are
// still looked up in layout.
template <Colour kColour, bool kWide>
void ConvertSamples(const Layout& layout, const std::uint8_t* raw, int stride, int count, std::uint8_t* out)
{
    constexpr std::uint32_t kTop = kWide ? 65535 : 255;
    constexpr int kBytes = kWide ? 2 : 1;
    const auto sample = [](const std::uint8_t* pixel, int index) -> std::uint32_t {
        return kWide ? Load16(pixel + 2 * index) : pixel[index];
    };
    // The stride counts samples and raw counts bytes, hence the factor kBytes.
    for (int x = 0; x < count; ++x, raw += std::size_t(stride) * kBytes, out += 4) {
        std::uint32_t r, g, b;
        if constexpr (kColour == Colour::Grey) {
            const std::uint32_t level = sample(raw, 0);
            r = g = b = layout.inverted ? kTop - level : level;
        } else if constexpr (kColour == Colour::Palette) {
            // The index is a single byte, so it cannot pass the table's 256 entries. The entry's
            // own alpha is not used; alpha comes from an extra sample or is full.
            const std::array<std::uint8_t, 4>& entry = layout.table[raw[0]];
            r = entry[0];
            g = entry[1];
            b = entry[2];
        } else if constexpr (kColour == Colour::Rgb) {
            r = sample(raw, 0);
            g = sample(raw, 1);
            b = sample(raw, 2);
        } else {
            // No profile: the plain complement of the inks, as libtiff's own reader does.
            const std::uint32_t white = kTop - sample(raw, 3);
            // Ink 0 with black 55 gives 255 * 200 / 255 = 200, and full ink gives 0 whatever the
            // black.
            r = (kTop - sample(raw, 0)) * white / kTop;
            g = (kTop - sample(raw, 1)) * white / kTop;
            b = (kTop - sample(raw, 2)) * white / kTop;
        }
        std::uint32_t a = kTop;
        if (layout.alpha >= 0) {
            a = sample(raw, layout.alpha);
            // The consumer expects straight alpha. This is done at the file's own depth, before
            // To8 drops the low bits.
            if (layout.associated) {
                r = Unpremultiply(r, a, kTop);
                g = Unpremultiply(g, a, kTop);
                b = Unpremultiply(b, a, kTop);
            }
        }
        if constexpr (kWide) {
            out[0] = To8(r);
            out[1] = To8(g);
            out[2] = To8(b);
            out[3] = To8(a);
        } else {
            out[0] = std::uint8_t(r);
            out[1] = std::uint8_t(g);
            out[2] = std::uint8_t(b);
            out[3] = std::uint8_t(a);
        }
    }
}

template <Colour kColour>
Converter ConverterFor(int bits)
{
    // The bits must be 8 or 16 here; smaller depths go to ConvertPacked.
    return bits == 16 ? ConvertSamples<kColour, true> : ConvertSamples<kColour, false>;
}

bool IsOneOf(int bits, std::initializer_list<int> depths)
{
    return std::find(depths.begin(), depths.end(), bits) != depths.end();
}

// False for what this decoder leaves to Qt's reader.
bool ReadLayout(TIFF* tiff, Layout& layout)
{
    // Fills layout from the tags. Nothing has reached the consumer yet, so each unsupported
    // combination can still be left to Qt by returning false.
    std::uint16_t photometric = 0, bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG;
    std::uint16_t format = SAMPLEFORMAT_UINT, compression = COMPRESSION_NONE, inks = INKSET_CMYK;
    // This tag has no default in libtiff, and without it the samples have no known meaning.
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
        return false;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (format != SAMPLEFORMAT_UINT || compression == COMPRESSION_OJPEG || !TIFFIsCODECConfigured(compression)) {
        return false;
    }
    layout.bits = bits;
    layout.samples = samples;
    // A single plane lies the same in either arrangement, so with one sample the file is read as
    // interleaved.
    layout.separate = planar == PLANARCONFIG_SEPARATE && samples > 1;
    int colours = 1;
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        if (!IsOneOf(bits, {1, 2, 4, 8, 16})) {
            return false;
        }
        layout.colour = Colour::Grey;
        layout.inverted = photometric == PHOTOMETRIC_MINISWHITE;
        break;
    case PHOTOMETRIC_PALETTE:
        if (!IsOneOf(bits, {1, 2, 4, 8})) {
            return false;
        }
        layout.colour = Colour::Palette;
        break;
    case PHOTOMETRIC_RGB:
        if (!IsOneOf(bits, {8, 16})) {
            return false;
        }
        layout.colour = Colour::Rgb;
        colours = 3;
        break;
    case PHOTOMETRIC_YCBCR:
        // libjpeg turns a JPEG's YCbCr into RGB; any other YCbCr is Qt's.
        if (compression != COMPRESSION_JPEG || bits != 8 || samples != 3 || layout.separate ||
            !TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) {
            return false;
        }
        layout.colour = Colour::Rgb;
        colours = 3;
        break;
    case PHOTOMETRIC_SEPARATED:
        TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
        if (inks != INKSET_CMYK || bits != 8 || samples != 4) {
            return false;
        }
        layout.colour = Colour::Cmyk;
        colours = 4;
        break;
    default: return false;
    }
    // Fewer samples than colours would make the converter read into the next pixel, and
    // ConvertPacked handles only one sample a pixel.
    if (samples < colours || (bits < 8 && samples != 1)) {
        return false;
    }
    layout.used = colours;
    std::uint16_t extras = 0;
    const std::uint16_t* kinds = nullptr;
    // Only the first extra sample can be alpha. Any others are passed over, as is an unnamed one
    // beside grey or a palette.
    if (samples > colours && TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extras, &kinds) && extras > 0 && kinds) {
        // An RGB picture's unnamed fourth sample is taken as straight alpha,
        // as Qt's reader and older writers take it.
        const bool straight =
            kinds[0] == EXTRASAMPLE_UNASSALPHA || (kinds[0] == EXTRASAMPLE_UNSPECIFIED && colours == 3);
        if (straight || kinds[0] == EXTRASAMPLE_ASSOCALPHA) {
            layout.alpha = colours;
            layout.associated = !straight;
            layout.used = colours + 1;
        }
    }

    if (layout.colour == Colour::Grey && bits <= 8) {
        const int top = (1 << bits) - 1;
        for (int level = 0; level <= top; ++level) {
            // 255 divides evenly by each possible top (1, 3, 15, 255), so the levels are exact: 2
            // bits give 0, 85, 170 and 255, and an inverted level 1 becomes 170.
            const auto grey = std::uint8_t((layout.inverted ? top - level : level) * 255 / top);
            layout.table[std::size_t(level)] = {grey, grey, grey, 255};
        }
    }
    if (layout.colour == Colour::Palette) {
        std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) {
            return false;
        }
        const int entries = 1 << bits;
        // Some writers store 8-bit entries; libtiff's own reader takes them as such.
        bool eightBit = true;
        // One value of 256 or more anywhere marks the whole map as 16-bit; scaling 8-bit entries
        // by To8 would turn them nearly black.
        for (int i = 0; i < entries; ++i) {
            eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
        }
        const auto level = [eightBit](std::uint16_t value) { return eightBit ? std::uint8_t(value) : To8(value); };
        for (int i = 0; i < entries; ++i) {
            layout.table[std::size_t(i)] = {level(red[i]), level(green[i]), level(blue[i]), 255};
        }
    }
    // Packed grey and palette pixels share one converter, because both were reduced to the table
    // above.
    if (bits < 8) {
        layout.convert = ConvertPacked;
    } else {
        switch (layout.colour) {
        case Colour::Grey: layout.convert = ConverterFor<Colour::Grey>(bits); break;
        case Colour::Palette: layout.convert = ConvertSamples<Colour::Palette, false>; break;
        case Colour::Rgb: layout.convert = ConverterFor<Colour::Rgb>(bits); break;
        case Colour::Cmyk: layout.convert = ConvertSamples<Colour::Cmyk, false>; break;
        }
    }
    return true;
}

// Bytes of count pixels of planeSamples samples each, rows starting on a byte.
std::uint64_t RowBytes(std::uint64_t count, const Layout& layout)
{
    const std::uint64_t planeSamples = layout.separate ? 1 : std::uint64_t(layout.samples);
    // Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes. In a separated
    // file the result is for one plane.
    return (count * planeSamples * std::uint64_t(layout.bits) + 7) / 8;
}

// The samples of one plane into their place among the others'.
void Interleave(const std::uint8_t* plane, int sample, int stride, int sampleBytes, int count, std::uint8_t* pixels)
{
    // For 16-bit samples, sample 1 of a stride of 3 starts at byte 2 and moves on 6 bytes a pixel.
    std::uint8_t* to = pixels + std::size_t(sample) * std::size_t(sampleBytes);
    const std::size_t step = std::size_t(stride) * std::size_t(sampleBytes);
    for (int x = 0; x < count; ++x, plane += sampleBytes, to += step) {
        std::memcpy(to, plane, std::size_t(sampleBytes));
    }
}

// What a read comes to: done, left to Qt's reader, or failed.
enum class Read { Done, LeaveToQt, Failed };

// One decode's state, made by ReadTiffRows, whose locals it refers to. Strips or Tiles runs once;
// when it returns Failed, the reason is in failure.
struct Decode {
    const PictureFile& file;
    Operation* cancel;
    TIFF* tiff;
    const Layout& layout;
    int width;
    int height;
    RowConsumer& consumer;
    PictureFacts& facts;
    LoadResult failure;

    Read Fail(LoadFailure why)
    {
        failure = LoadFailed(why);
        return Read::Failed;
    }

    // A read that libtiff gave up on, or that cancelling ended.
    Read Broken() { return Fail(Cancelled(cancel) ? LoadFailure::Cancelled : LoadFailure::Undecodable); }

    // Once nothing can leave the file to Qt any more.
    bool Begin()
    {
        if (consumer.Begin(facts, RowShape{facts.stored, RowLayout::Rgba, RowOrder::TopDown}, failure)) {
            return true;
        }
        // A LoadResult is true for success, so this catches a consumer that refused without giving
        // a reason.
        if (failure) {
            failure = LoadFailed(LoadFailure::OverLimits);
        }
        return false;
    }

    Read Strips();
    Read Tiles();
};

Read Decode::Strips()
{
    // This is 0 for packed depths, which have one sample and so are never separate; only separated
    // files use it.
    const int sampleBytes = layout.bits / 8;
    // Separated planes are interleaved by us, with only the used samples, so their stride leaves
    // out the extra ones.
    const int stride = layout.separate ? layout.used : layout.samples;
    const std::uint64_t lineBytes =
        layout.separate ? std::uint64_t(width) * std::uint64_t(stride * sampleBytes) : RowBytes(width, layout);
    const std::uint64_t planeBytes = RowBytes(width, layout);
    if (lineBytes > kMaxLineBytes) {
        return Fail(LoadFailure::OverLimits);
    }
    // TIFFScanlineSize64 is what libtiff will write for a row. Unless it equals our own reckoning,
    // the buffers below could be overrun or misread.
    if (std::uint64_t(TIFFScanlineSize64(tiff)) != planeBytes) {
        return Read::LeaveToQt;
    }
    // Each plane of a separated file is a run of strips of its own, read
    // in order through a handle of its own.
    const int planes = layout.separate ? layout.used : 1;
    // Sized once, because each handle keeps the address of its Source and growing the vector would
    // move them. It is declared before handles, so it is destroyed after they close.
    std::vector<Source> sources(std::size_t(planes), Source{&file, 0, cancel});
    std::vector<TiffHandle> handles;
    // Plane 0 uses the handle the caller opened; only the others need a new one. A shared handle
    // would have to start its strip again at each change of plane.
    std::vector<TIFF*> readers{tiff};
    for (int plane = 1; plane < planes; ++plane) {
        handles.push_back(Open(sources[std::size_t(plane)]));
        if (!handles.back()) {
            return Broken();
        }
        readers.push_back(handles.back().get());
    }
    std::vector<std::uint8_t> line(lineBytes);
    std::vector<std::uint8_t> plane(layout.separate ? planeBytes : 0);
    std::vector<std::uint8_t> rgba(std::size_t(width) * 4);
    // Begin comes after the size check and the opening of handles, so from here on the result is
    // only Done or Failed.
    if (!Begin()) {
        return Read::Failed;
    }
    // Rows are asked for in rising order, since a compressed strip decodes only forwards.
    for (int y = 0; y < height; ++y) {
        if (Cancelled(cancel)) {
            return Fail(LoadFailure::Cancelled);
        }
        if (!layout.separate) {
            if (TIFFReadScanline(tiff, line.data(), std::uint32_t(y), 0) < 0) {
                return Broken();
            }
        } else {
            for (int sample = 0; sample < planes; ++sample) {
                if (TIFFReadScanline(readers[std::size_t(sample)], plane.data(), std::uint32_t(y),
                                     std::uint16_t(sample)) < 0) {
                    return Broken();
                }
                Interleave(plane.data(), sample, stride, sampleBytes, width, line.data());
            }
        }
        layout.convert(layout, line.data(), stride, width, rgba.data());
        consumer.Row(y, rgba.data());
        Report(cancel, y + 1, height);
    }
    // The consumer can still fail in End, which then leaves its reason in failure.
    return consumer.End(failure) ? Read::Done : Read::Failed;
}

Read Decode::Tiles()
{
    std::uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    // A zero side would keep the loops below from advancing.
    if (tileWidth == 0 || tileHeight == 0) {
        return Fail(LoadFailure::Undecodable);
    }
    // Bounding the sides first keeps the byte products below within 64 bits.
    if (tileWidth > kMaxTiffSide || tileHeight > kMaxTiffSide) {
        return Fail(LoadFailure::OverLimits);
    }
    const int planes = layout.separate ? layout.used : 1;
    const int sampleBytes = layout.bits / 8;
    const int stride = layout.separate ? layout.used : layout.samples;
    const std::uint64_t tileRowBytes = RowBytes(tileWidth, layout);
    const std::uint64_t tileBytes = tileRowBytes * tileHeight;
    // A picture of 100 rows in tiles 256 high needs a band of only 100 rows.
    const std::uint64_t bandRows = std::min<std::uint64_t>(tileHeight, std::uint64_t(height));
    if (tileBytes * std::uint64_t(planes) > kMaxTileBytes || std::uint64_t(width) * bandRows * 4 > kMaxBandBytes) {
        return Fail(LoadFailure::OverLimits);
    }
    // TIFFReadTile writes a whole tile of this size, so it must match the room set aside for each
    // plane. It is checked before Begin, while the file can still go to Qt.
    if (std::uint64_t(TIFFTileSize64(tiff)) != tileBytes) {
        return Read::LeaveToQt;
    }
    std::vector<std::uint8_t> tiles(tileBytes * std::uint64_t(planes));
    // One row of one tile with its planes interleaved, used again for each row.
    std::vector<std::uint8_t> pixels(layout.separate ? std::size_t(tileWidth) * std::size_t(stride * sampleBytes) : 0);
    std::vector<std::uint8_t> band(std::size_t(width) * bandRows * 4);
    if (!Begin()) {
        return Read::Failed;
    }
    for (std::uint32_t top = 0; top < std::uint32_t(height); top += tileHeight) {
        // The last band may be short: at height 1000 with tiles 256 high, the band at 768 has 232
        // rows.
        const int rows = int(std::min<std::uint64_t>(tileHeight, std::uint64_t(height) - top));
        for (std::uint32_t left = 0; left < std::uint32_t(width); left += tileWidth) {
            if (Cancelled(cancel)) {
                return Fail(LoadFailure::Cancelled);
            }
            // Tiles are stored whole, so those at the right and bottom edges carry padding. Only
            // the columns and rows inside the picture are converted.
            const int columns = int(std::min<std::uint64_t>(tileWidth, std::uint64_t(width) - left));
            for (int plane = 0; plane < planes; ++plane) {
                // The planes of a tile lie one after another in tiles, tileBytes apart.
                if (TIFFReadTile(tiff, tiles.data() + std::size_t(plane) * tileBytes, left, top, 0,
                                 std::uint16_t(plane)) < 0) {
                    return Broken();
                }
            }
            for (int r = 0; r < rows; ++r) {
                // Steps by the stored tile's full row, padding included, not by the columns
                // converted.
                const std::uint8_t* raw = tiles.data() + std::size_t(r) * tileRowBytes;
                if (layout.separate) {
                    for (int plane = 0; plane < planes; ++plane) {
                        Interleave(raw + std::size_t(plane) * tileBytes, plane, stride, sampleBytes, columns,
                                   pixels.data());
                    }
                    raw = pixels.data();
                }
                layout.convert(layout, raw, stride, columns,
                               band.data() + (std::size_t(r) * std::size_t(width) + left) * 4);
            }
        }
        // A row crosses all the tiles of its band, so rows can go to the consumer only once the
        // whole band is converted.
        for (int r = 0; r < rows; ++r) {
            if (Cancelled(cancel)) {
                return Fail(LoadFailure::Cancelled);
            }
            consumer.Row(int(top) + r, band.data() + std::size_t(r) * std::size_t(width) * 4);
        }
        Report(cancel, top + rows, height);
    }
    return consumer.End(failure) ? Read::Done : Read::Failed;
}

}  // namespace

// The request is not looked at: rows are given at the stored size, and any shrinking is the
// consumer's work.
std::optional<LoadResult> ReadTiffRows(const PictureFile& file, const RowRequest&, RowConsumer& consumer,
                                       PictureFacts& facts, Operation* operation)
{
    // Declared before the handle so that it outlives it, as libtiff reads through it until closed.
    Source source{&file, 0, operation};
    const TiffHandle tiff = Open(source);
    if (!tiff) {
        return LoadFailed(Cancelled(operation) ? LoadFailure::Cancelled : LoadFailure::Undecodable);
    }
    Layout layout;
    if (!ReadLayout(tiff.get(), layout)) {
        return std::nullopt;
    }
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0) {
        return LoadFailed(LoadFailure::Undecodable);
    }
    // A few compressed bytes may claim more pixels than any decode should walk.
    if (width > kMaxTiffSide || height > kMaxTiffSide || !FitsRowDecodeLimit(width, height)) {
        return LoadFailed(LoadFailure::OverLimits);
    }
    // The size and the facts below must be set before Decode calls Begin, which passes them to the
    // consumer.
    facts.stored = QSize(int(width), int(height));
    std::uint32_t iccBytes = 0;
    const void* icc = nullptr;
    if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &iccBytes, &icc) && icc != nullptr) {
        // The profile's bytes belong to the handle; QByteArray copies them, so facts stays valid
        // after it closes.
        facts.icc = QByteArray(static_cast<const char*>(icc), qsizetype(iccBytes));
    }
    // The converters give straight alpha for every layout, 255 without one.
    facts.alpha = true;
    facts.grey = layout.colour == Colour::Grey;
    Decode decode{file, operation, tiff.get(), layout, int(width), int(height), consumer, facts, LoadResult{}};
    switch (TIFFIsTiled(tiff.get()) ? decode.Tiles() : decode.Strips()) {
    case Read::Done: return LoadResult{};
    case Read::LeaveToQt: return std::nullopt;
    case Read::Failed: break;
    }
    // A consumer may fail in End without a reason, leaving failure reading as success. Undecodable
    // is given then, so that a failed read is not taken for a finished one.
    return decode.failure ? LoadFailed(LoadFailure::Undecodable) : decode.failure;
}

std::optional<ScaledStill> DecodeTiffRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                          LoadResult& failure, Operation* operation)
{
    return DecodeScaled(ReadTiffRows, file, coverFor, failure, operation);
}

}  // namespace pixmetra
