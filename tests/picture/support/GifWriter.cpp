/*
 * Serialises a GifLayout into the bytes of a GIF. WriteGif settles one minimum code size for the
 * whole file, with 0 standing for uncompressed, then writes header, colour table, loop extension,
 * frames and trailer in the order the format requires. In PutImage the pixels are put into
 * interlace order if asked, turned into codes by one of two encoders and cut into sub-blocks.
 * Palettes or pixels that the chosen encoding cannot hold raise std::invalid_argument.
 */
#include "tests/picture/support/GifWriter.h"

#include "tests/picture/support/GifLzw.h"

#include <algorithm>
#include <stdexcept>

namespace pixmetra::test {
namespace {

// Uncompressed, minimum code size 7: clear is 128, end 129, and codes are 8
// bits wide until the table reaches 256 entries, so every code is one byte.
constexpr int kMinCodeSize = 7;
constexpr std::uint8_t kClear = 128;
constexpr std::uint8_t kEnd = 129;
// Literals between clears; well below the 126 entries that would widen codes.
constexpr int kCodesPerClear = 100;

// Low byte first, as GIF stores its numbers: 300 becomes 2C 01. Bits above the sixteenth are lost.
void Put16(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void PutByte(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xFF));
}

void PutSubBlocks(QByteArray& out, const QByteArray& data)
{
    // Each piece of up to 255 bytes follows its length. Empty data leaves only the zero that ends
    // the chain.
    for (qsizetype pos = 0; pos < data.size(); pos += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - pos);
        PutByte(out, static_cast<int>(n));
        out.append(data.mid(pos, n));
    }
    PutByte(out, 0);
}

// Exponent N of a colour table of 2^(N+1) entries holding count colours.
int TableExponent(std::size_t count)
{
    int n = 0;
    // Five colours need a table of 8, since 2 and 4 are too small, which gives exponent 2. Up to
    // two colours give 0.
    while ((std::size_t{2} << n) < count) {
        ++n;
    }
    return n;
}

void PutColorTable(QByteArray& out, const std::vector<QRgb>& palette)
{
    const std::size_t entries = std::size_t{2} << TableExponent(palette.size());
    for (std::size_t i = 0; i < entries; ++i) {
        // Unused entries are filled with black. They have to be written, because a decoder skips
        // as many entries as the exponent announces.
        const QRgb c = i < palette.size() ? palette[i] : 0;
        PutByte(out, qRed(c));
        PutByte(out, qGreen(c));
        PutByte(out, qBlue(c));
    }
}

void PutControl(QByteArray& out, const GifFrameLayout& frame)
{
    PutByte(out, 0x21);
    PutByte(out, 0xF9);
    PutByte(out, 4);
    // Disposal goes into bits 2 to 4, and bit 0 says that the transparent index counts: disposal 2
    // with transparency gives 9.
    PutByte(out, ((frame.disposal & 7) << 2) | (frame.transparentIndex >= 0 ? 1 : 0));
    Put16(out, frame.delay);
    PutByte(out, frame.transparentIndex >= 0 ? frame.transparentIndex : 0);
    PutByte(out, 0);
}

void PutPlainText(QByteArray& out, const GifFrameLayout& frame)
{
    PutByte(out, 0x21);
    PutByte(out, 0x01);
    PutByte(out, 12);
    Put16(out, frame.left);
    Put16(out, frame.top);
    Put16(out, frame.width);
    Put16(out, frame.height);
    PutByte(out, 8);  // cell width
    PutByte(out, 8);  // cell height
    PutByte(out, 1);  // foreground index
    PutByte(out, 0);  // background index
    PutSubBlocks(out, QByteArray("hi"));
}

// The rows of a whole frame in the order of the four interlace passes.
std::vector<std::uint8_t> InterlacedRows(const GifFrameLayout& frame)
{
    // The passes below copy whole rows, so a short pixel list would be read past its end.
    if (frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height) {
        throw std::invalid_argument("an interlaced frame needs all its pixels");
    }
    std::vector<std::uint8_t> rows;
    rows.reserve(frame.pixels.size());
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        // With 10 rows the passes give 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
        for (int y = starts[pass]; y < frame.height; y += steps[pass]) {
            const auto row = frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width;
            rows.insert(rows.end(), row, row + frame.width);
        }
    }
    return rows;
}

QByteArray UncompressedCodes(const std::vector<std::uint8_t>& pixels)
{
    QByteArray codes;
    codes.reserve(static_cast<qsizetype>(pixels.size() + pixels.size() / kCodesPerClear + 2));
    // Starts at the limit so that the first pixel is preceded by a clear code. A frame without
    // pixels gets the end code alone.
    int sinceClear = kCodesPerClear;
    for (std::uint8_t index : pixels) {
        // From 128 on, a byte would be read as the clear code, the end code or a table entry
        // instead of a literal.
        if (index >= kClear) {
            throw std::invalid_argument("palette index above 127");
        }
        if (sinceClear == kCodesPerClear) {
            codes.append(static_cast<char>(kClear));
            sinceClear = 0;
        }
        codes.append(static_cast<char>(index));
        ++sinceClear;
    }
    codes.append(static_cast<char>(kEnd));
    return codes;
}

// The minimum code size of a compressed file: its literals hold every entry
// of the colour table and every index a frame uses.
int CompressedCodeSize(const GifLayout& layout)
{
    // Starts from the last entry of the padded table, not from the last colour given: 5 colours
    // give 7, hence code size 3. A frame that uses index 9 raises it to 4.
    int maxIndex = layout.palette.empty() ? 0 : (2 << TableExponent(layout.palette.size())) - 1;
    for (const GifFrameLayout& frame : layout.frames) {
        if (!frame.pixels.empty()) {
            maxIndex = std::max<int>(maxIndex, *std::max_element(frame.pixels.begin(), frame.pixels.end()));
        }
    }
    return LzwMinCodeSize(maxIndex);
}

// minCodeSize 0: uncompressed.
void PutImage(QByteArray& out, const GifFrameLayout& frame, int minCodeSize)
{
    // Fewer pixels are let through on purpose, since such frames test what a decoder does with the
    // rest; only interlaced ones must be complete.
    if (frame.pixels.size() > static_cast<std::size_t>(frame.width) * frame.height) {
        throw std::invalid_argument("more pixels than the frame holds");
    }
    PutByte(out, 0x2C);
    Put16(out, frame.left);
    Put16(out, frame.top);
    Put16(out, frame.width);
    Put16(out, frame.height);
    PutByte(out, frame.interlaced ? 0x40 : 0);  // no local colour table
    PutByte(out, minCodeSize > 0 ? minCodeSize : kMinCodeSize);

    const std::vector<std::uint8_t> pixels = frame.interlaced ? InterlacedRows(frame) : frame.pixels;
    const QByteArray codes = minCodeSize > 0 ? LzwEncode(pixels, minCodeSize) : UncompressedCodes(pixels);
    PutSubBlocks(out, codes);
}

}  // namespace

GifFrameLayout SolidFrame(int left, int top, int width, int height, std::uint8_t index, int delay, int disposal)
{
    GifFrameLayout frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.delay = delay;
    frame.disposal = disposal;
    frame.pixels.assign(static_cast<std::size_t>(width) * height, index);
    return frame;
}

QByteArray WriteGif(const GifLayout& layout)
{
    // Uncompressed literals end at 127, just below the clear code, so such a file can use 128
    // colours at most.
    if (layout.palette.size() > (layout.compress ? 256u : std::size_t{kClear})) {
        throw std::invalid_argument("palette above 128 colours, or 256 compressed");
    }
    const int minCodeSize = layout.compress ? CompressedCodeSize(layout) : 0;
    QByteArray out("GIF89a");
    Put16(out, layout.screenWidth);
    Put16(out, layout.screenHeight);
    const bool hasTable = !layout.palette.empty();
    // 0x80 announces the table, 0x70 is the colour resolution and the low three bits are the
    // table's exponent: 128 colours give 0xF6.
    PutByte(out, hasTable ? (0x80 | 0x70 | TableExponent(layout.palette.size())) : 0x70);
    PutByte(out, 0);  // background index
    PutByte(out, 0);  // aspect ratio
    if (hasTable) {
        PutColorTable(out, layout.palette);
    }
    if (layout.loopExtension) {
        PutByte(out, 0x21);
        PutByte(out, 0xFF);
        PutByte(out, 11);
        out.append("NETSCAPE2.0");
        PutByte(out, 3);
        PutByte(out, 1);
        // A loop count of 0 means repeat forever.
        Put16(out, 0);
        PutByte(out, 0);
    }
    for (const GifFrameLayout& frame : layout.frames) {
        if (frame.hasControl) {
            PutControl(out, frame);
        }
        if (frame.plainText) {
            PutPlainText(out, frame);
        } else {
            PutImage(out, frame, minCodeSize);
        }
    }
    if (layout.trailer) {
        PutByte(out, 0x3B);
    }
    return out;
}

std::vector<QRgb> DistinctPalette(int colours)
{
    std::vector<QRgb> palette;
    for (int i = 0; i < colours; ++i) {
        // 37 is odd, so i * 37 takes 256 different values modulo 256 and red alone tells the
        // colours apart; from index 256 on they repeat. Index 1 is (37, 91, 202).
        palette.push_back(qRgb((i * 37) & 0xFF, (i * 91) & 0xFF, (255 - i * 53) & 0xFF));
    }
    return palette;
}

}  // namespace pixmetra::test
