/*
 * Reads an uncompressed BMP in the file's own row order and gives it to a consumer as 32-bit rows.
 * ReadLayout settles everything first: it checks the headers against the file's size and the
 * limits, and fills a Layout with the palette, the channels or the 16-bit table. Its Verdict
 * decides whether ReadBmpRows goes on, fails, or returns nothing so that Qt's reader can try; that
 * last answer is given before the consumer has seen anything. After Begin, blocks of rows are
 * read, ConvertRow turns each row into QRgb from the Layout alone, and End closes the run.
 */
#include "picture/decode/BmpRowDecoder.h"

#include "picture/decode/PictureFile.h"
#include "picture/decode/PictureLimits.h"
#include "picture/decode/RowReader.h"
#include "picture/header/RegularFile.h"

#include <QRgb>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pixmetra {
namespace {

constexpr std::uint64_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // OS/2 1.x: 16-bit sizes, 3-byte palette entries
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kV2HeaderBytes = 52;  // the colour masks inside the header
constexpr std::uint32_t kV3HeaderBytes = 56;  // and the alpha mask
constexpr std::uint32_t kV4HeaderBytes = 108;
constexpr std::uint32_t kV5HeaderBytes = 124;
// A 40-byte header with colour masks has them right after it; the larger
// ones hold them at the same place.
constexpr std::size_t kRedMaskPos = kFileHeaderBytes + kInfoHeaderBytes;
constexpr std::size_t kAlphaMaskPos = kRedMaskPos + 12;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// As for a PNG: a row of 4 MiB at 32 bits, far beyond any panorama.
constexpr std::int64_t kMaxBmpSide = std::int64_t{1} << 20;
// Rows are read in blocks of about this many bytes.
constexpr std::uint64_t kBlockBytes = std::uint64_t{1} << 20;

// Put together byte by byte, so the value is little-endian whatever the machine and p needs no
// alignment: the width, for one, stands at offset 18, which is no multiple of 4.
std::uint32_t U16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t U32(const std::uint8_t* p)
{
    return U16(p) | U16(p + 2) << 16;
}

// One channel of a colour mask, widened to 8 bits by repeating its bits, so
// that full scale stays full scale (a shift alone makes 5 bits of 31 into
// 248).
struct Channel {
    // For a mask of 0x7C00 Set leaves a shift of 10 and 5 bits. With 0 bits the channel is absent
    // and Of gives its caller's default.
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // False when the mask's bits are not one run.
    bool Set(std::uint32_t value)
    {
        mask = value;
        shift = 0;
        bits = 0;
        // An empty mask is valid and has to leave early: the loop below would never end on zero.
        if (value == 0) {
            return true;
        }
        while ((value & 1u) == 0) {
            value >>= 1;
            ++shift;
        }
        while ((value & 1u) != 0) {
            value >>= 1;
            ++bits;
        }
        // Bits left over here lie above a gap: 0x0A gives a shift of 1 and one bit, and 2 remains,
        // so the mask is refused.
        return value == 0;
    }

    std::uint32_t Of(std::uint32_t pixel, std::uint32_t absent) const
    {
        if (bits == 0) {
            return absent;
        }
        std::uint32_t value = (pixel & mask) >> shift;
        if (bits >= 8) {
            return value >> (bits - 8);
        }
        value <<= 8 - bits;
        // The filled top bits are copied down, twice as many each round: the 3 bits 101 go from
        // 10100000 to 10110100 to 10110110. With 5 bits, 31 becomes 248 and then 255.
        for (int filled = bits; filled < 8; filled *= 2) {
            value |= value >> filled;
        }
        return value;
    }
};

// Filled by ReadLayout and complete only when that returns Verdict::Read. The channels stay empty
// at 1 to 8 and 24 bits, so alpha.bits is 0 there and the picture counts as opaque.
struct Layout {
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    int bits = 0;
    Channel red, green, blue, alpha;  // 16 and 32 bits
    std::array<QRgb, 256> palette{};  // 1 to 8 bits; black past the file's entries
    std::vector<QRgb> of16;           // 16 bits: every pixel value's colour
    std::uint64_t pixels = 0;         // where the rows start
    std::uint64_t rowBytes = 0;       // with the padding to 4 bytes
    std::uint64_t lastRowBytes = 0;   // without it: some writers leave it off the last row

    QRgb Masked(std::uint32_t pixel) const
    {
        return qRgba(int(red.Of(pixel, 0)), int(green.Of(pixel, 0)), int(blue.Of(pixel, 0)), int(alpha.Of(pixel, 255)));
    }
};

// Fail comes with failure filled in; LeaveToQt leaves it untouched, since another reader may still
// manage the file.
enum class Verdict { Read, LeaveToQt, Fail };

// Exactly count bytes from pos; a file that ends early (it shrank since its
// size was taken) fails as undecodable, like a short PNG.
bool ReadExactly(const PictureFile& file, std::uint64_t pos, std::uint8_t* out, std::size_t count, LoadResult& failure)
{
    const long long n = file.ReadUpTo(pos, out, count);
    if (n < 0) {
        failure = LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(file.LastError()));
        return false;
    }
    if (std::size_t(n) != count) {
        failure = LoadFailed(LoadFailure::Undecodable);
        return false;
    }
    return true;
}

Verdict Failed(LoadResult& failure, LoadFailure why)
{
    failure = LoadFailed(why);
    return Verdict::Fail;
}

Verdict ReadLayout(const PictureFile& file, Layout& layout, LoadResult& failure)
{
    // Room for the largest header taken here. A small picture may be shorter than this, so a short
    // read is no error yet; the zeroed rest keeps the fields below defined until have is compared
    // with headersEnd.
    std::uint8_t head[kFileHeaderBytes + kV5HeaderBytes] = {};
    const long long got = file.ReadUpTo(0, head, sizeof head);
    if (got < 0) {
        failure = LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(file.LastError()));
        return Verdict::Fail;
    }
    const auto have = std::uint64_t(got);
    if (have < kFileHeaderBytes + 4 || head[0] != 'B' || head[1] != 'M') {
        return Failed(failure, LoadFailure::Undecodable);
    }
    layout.pixels = U32(head + 10);
    const std::uint32_t headerBytes = U32(head + kFileHeaderBytes);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colours = 0;
    std::uint64_t entryBytes = 4;
    if (headerBytes == kCoreHeaderBytes) {
        width = U16(head + 18);
        height = U16(head + 20);
        planes = U16(head + 22);
        layout.bits = int(U16(head + 24));
        entryBytes = 3;
        if (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && layout.bits != 24) {
            return Verdict::LeaveToQt;
        }
    } else if (headerBytes == kInfoHeaderBytes || headerBytes == kV2HeaderBytes || headerBytes == kV3HeaderBytes ||
               headerBytes == kV4HeaderBytes || headerBytes == kV5HeaderBytes) {
        // Both are signed here: a negative height marks rows stored top down, a negative width is
        // refused below. In 64 bits even the lowest 32-bit height can be negated.
        width = static_cast<std::int32_t>(U32(head + 18));
        height = static_cast<std::int32_t>(U32(head + 22));
        planes = U16(head + 26);
        layout.bits = int(U16(head + 28));
        compression = U32(head + 30);
        colours = U32(head + 46);
    } else {
        return Verdict::LeaveToQt;
    }
    const bool fields = compression == kBitFields || compression == kAlphaBitFields;
    if (compression != kRgb && !fields) {
        return Verdict::LeaveToQt;  // run lengths, an embedded JPEG or PNG, CMYK
    }
    const int bits = layout.bits;
    if (fields ? bits != 16 && bits != 32
               : bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return Verdict::LeaveToQt;
    }
    // The first byte after headers and masks: 54 for a 40-byte header, 66 or 70 when three or four
    // masks follow it. A palette is read from here, and the rows may not start before it.
    std::uint64_t headersEnd = kFileHeaderBytes + headerBytes;
    if (fields && headerBytes == kInfoHeaderBytes) {
        headersEnd += compression == kAlphaBitFields ? 16 : 12;
    }
    if (have < headersEnd || planes != 1 || width <= 0 || height == 0) {
        return Failed(failure, LoadFailure::Undecodable);
    }
    layout.bottomUp = height > 0;
    height = height < 0 ? -height : height;

    // The rows must all be in the file before anything of their size is
    // allocated: a header that claims more than the file holds lies.
    const auto size = static_cast<std::uint64_t>(file.Size());
    // Rows fill whole 32-bit words: 3 pixels at 24 bits are 72 bits, so 12 bytes with padding and
    // 9 without.
    layout.rowBytes = (std::uint64_t(width) * std::uint64_t(bits) + 31) / 32 * 4;
    layout.lastRowBytes = (std::uint64_t(width) * std::uint64_t(bits) + 7) / 8;
    // Each test keeps the next subtraction from wrapping below zero. A 3 by 2 picture at 24 bits
    // with its rows at 54 needs 54 + 12 + 9 = 75 bytes: at 75, (75 - 54 - 9) / 12 leaves the one
    // full row wanted, at 74 it leaves none.
    if (layout.pixels < headersEnd || layout.pixels > size || layout.lastRowBytes > size - layout.pixels ||
        std::uint64_t(height - 1) > (size - layout.pixels - layout.lastRowBytes) / layout.rowBytes) {
        return Failed(failure, LoadFailure::Undecodable);
    }
    // Checked after the file's size, so that a false claim is reported as undecodable rather than
    // too large. The narrowing to int below relies on it.
    if (width > kMaxBmpSide || height > kMaxBmpSide || !FitsRowDecodeLimit(width, height)) {
        return Failed(failure, LoadFailure::OverLimits);
    }
    layout.width = int(width);
    layout.height = int(height);

    if (bits <= 8) {
        // Zero means the full palette, 16 entries at 4 bits. The cap of 256 keeps both entries and
        // the palette from overrunning, and the table has to end before the rows start.
        const std::uint64_t count = colours != 0 ? colours : std::uint64_t{1} << bits;
        if (count > layout.palette.size() || headersEnd + count * entryBytes > layout.pixels) {
            return Failed(failure, LoadFailure::Undecodable);
        }
        std::uint8_t entries[256 * 4];
        if (!ReadExactly(file, headersEnd, entries, std::size_t(count * entryBytes), failure)) {
            return Verdict::Fail;
        }
        // A pixel may name an index past the file's entries; with all 256 set it gets black.
        layout.palette.fill(qRgb(0, 0, 0));
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* entry = entries + i * entryBytes;
            layout.palette[i] = qRgb(entry[2], entry[1], entry[0]);
        }
        return Verdict::Read;
    }
    if (bits == 24) {
        return Verdict::Read;
    }
    std::uint32_t masks[4] = {0x7C00, 0x03E0, 0x001F, 0};
    if (fields) {
        masks[0] = U32(head + kRedMaskPos);
        masks[1] = U32(head + kRedMaskPos + 4);
        masks[2] = U32(head + kRedMaskPos + 8);
        if (headerBytes >= kV3HeaderBytes || compression == kAlphaBitFields) {
            masks[3] = U32(head + kAlphaMaskPos);
        }
    } else if (bits == 32) {
        // The fourth byte is padding unless a V4 or V5 header calls it alpha.
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
        masks[3] = headerBytes >= kV4HeaderBytes ? U32(head + kAlphaMaskPos) & 0xFF000000u : 0;
    }
    if (bits == 16 && ((masks[0] | masks[1] | masks[2] | masks[3]) >> 16) != 0) {
        return Verdict::LeaveToQt;
    }
    if (!layout.red.Set(masks[0]) || !layout.green.Set(masks[1]) || !layout.blue.Set(masks[2]) ||
        !layout.alpha.Set(masks[3])) {
        return Verdict::LeaveToQt;
    }
    if (bits == 16) {
        // Masked runs once for each of the 65,536 possible values, and ConvertRow then only looks
        // them up.
        layout.of16.resize(std::size_t{1} << 16);
        for (std::uint32_t value = 0; value < layout.of16.size(); ++value) {
            layout.of16[value] = layout.Masked(value);
        }
    }
    return Verdict::Read;
}

void ConvertRow(const Layout& layout, const std::uint8_t* in, QRgb* out)
{
    const int width = layout.width;
    switch (layout.bits) {
    case 1:
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is in the highest bit: x = 10 is in byte 1, shifted right by 5.
            out[x] = layout.palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
        }
        break;
    case 4:
        for (int x = 0; x < width; ++x) {
            out[x] = layout.palette[(in[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F];
        }
        break;
    case 8:
        for (int x = 0; x < width; ++x) {
            out[x] = layout.palette[in[x]];
        }
        break;
    case 16:
        for (int x = 0; x < width; ++x) {
            out[x] = layout.of16[U16(in + 2 * x)];
        }
        break;
    case 24:
        for (int x = 0; x < width; ++x, in += 3) {
            out[x] = qRgb(in[2], in[1], in[0]);
        }
        break;
    default:
        // The common 8-bit masks without alpha need no shifting; qRgb gives the same opaque colour
        // as Masked would.
        if (layout.alpha.bits == 0 && layout.red.mask == 0xFF0000 && layout.green.mask == 0xFF00 &&
            layout.blue.mask == 0xFF) {
            for (int x = 0; x < width; ++x, in += 4) {
                out[x] = qRgb(in[2], in[1], in[0]);
            }
        } else {
            for (int x = 0; x < width; ++x, in += 4) {
                out[x] = layout.Masked(U32(in));
            }
        }
        break;
    }
}

}  // namespace

std::optional<LoadResult> ReadBmpRows(const PictureFile& file, const RowRequest&, RowConsumer& consumer,
                                      PictureFacts& facts, Operation* operation)
{
    Layout layout;
    LoadResult failure;
    switch (ReadLayout(file, layout, failure)) {
    case Verdict::LeaveToQt: return std::nullopt;
    case Verdict::Fail: return failure ? LoadFailed(LoadFailure::Undecodable) : failure;
    case Verdict::Read: break;
    }
    const int width = layout.width;
    const int height = layout.height;
    facts.stored = QSize(width, height);
    facts.alpha = layout.alpha.bits != 0;
    // The rows hold QRgb, which a little-endian machine stores B, G, R, A.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "rows are given as B, G, R, A");
    const RowShape shape{facts.stored, RowLayout::Bgra, layout.bottomUp ? RowOrder::BottomUp : RowOrder::TopDown};
    if (!consumer.Begin(facts, shape, failure)) {
        return failure ? LoadFailed(LoadFailure::OverLimits) : failure;
    }

    // Rows go to the consumer in the file's order, bottom up or top down.
    const int blockRows = int(std::clamp<std::uint64_t>(kBlockBytes / layout.rowBytes, 1, std::uint64_t(height)));
    // At 4000 pixels and 24 bits a row has 12,000 bytes, so a block has 87 rows. A row longer than
    // kBlockBytes still gets a block of one, and a low picture no more than its height.
    std::vector<std::uint8_t> block(std::size_t(layout.rowBytes) * std::size_t(blockRows));
    std::vector<QRgb> row(static_cast<std::size_t>(width));
    for (int first = 0; first < height; first += blockRows) {
        if (Cancelled(operation)) {
            return LoadFailed(LoadFailure::Cancelled);
        }
        const int rows = std::min(blockRows, height - first);
        // Only the block with the picture's last row may end without padding; asking for it there
        // would fail a file that leaves it off.
        const std::uint64_t bytes = layout.rowBytes * std::uint64_t(rows - 1) +
                                    (first + rows == height ? layout.lastRowBytes : layout.rowBytes);
        if (!ReadExactly(file, layout.pixels + layout.rowBytes * std::uint64_t(first), block.data(), std::size_t(bytes),
                         failure)) {
            return failure;
        }
        for (int r = 0; r < rows; ++r) {
            ConvertRow(layout, block.data() + std::size_t(layout.rowBytes) * std::size_t(r), row.data());
            const int stored = first + r;
            // In a bottom-up file stored row 0 is the lowest: with 10 rows it goes out as row 9.
            consumer.Row(layout.bottomUp ? height - 1 - stored : stored,
                         reinterpret_cast<const std::uint8_t*>(row.data()));
        }
        Report(operation, first + rows, height);
    }
    if (!consumer.End(failure)) {
        return failure ? LoadFailed(LoadFailure::Undecodable) : failure;
    }
    return LoadResult{};
}

std::optional<ScaledStill> DecodeBmpRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                         LoadResult& failure, Operation* operation)
{
    return DecodeScaled(ReadBmpRows, file, coverFor, failure, operation);
}

}  // namespace pixmetra
