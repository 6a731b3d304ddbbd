/*
 * Turns a frame's LZW data into rows of colour indices. ReadLayout finds the image in the frame's
 * span and works out its visible size, palette and fill index; the decode functions take that
 * layout along with the same data, since it holds an offset into it. CodeReader then joins the
 * sub-blocks into codes, DecodeInto expands the codes to pixel strings, and PixelSink puts these
 * on their rows. The sink writes either into the caller's pixels or into one reused row buffer
 * that goes to a callback.
 */
#include "picture/gif/GifFrameDecoder.h"

#include "picture/gif/detail/GifBlocks.h"
#include "picture/gif/detail/GifGrammar.h"
#include "picture/gif/detail/InputReader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace pixmetra {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
// One entry for each code of the greatest width, so every code that can be read has a place in the
// tables.
constexpr std::size_t kTableEntries = std::size_t{1} << gif::kMaxLzwBits;

// Fills the first entries colours as opaque, so the bytes 12 34 56 (hex) become 0xFF123456.
// Palette places beyond the table keep their 0, and with it alpha 0, which ReadLayout relies on
// when it picks a fill index.
void ReadPalette(const gif::ByteReader& bytes, std::uint64_t pos, std::uint32_t tableBytes, GifImageLayout& layout,
                 std::uint32_t& entries)
{
    entries = tableBytes / gif::kBytesPerColor;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint64_t at = pos + std::uint64_t{i} * gif::kBytesPerColor;
        const std::uint32_t r = bytes.Byte(at).value_or(0);
        const std::uint32_t g = bytes.Byte(at + 1).value_or(0);
        const std::uint32_t b = bytes.Byte(at + 2).value_or(0);
        layout.palette[i] = kOpaque | (r << 16) | (g << 8) | b;
    }
}

// The image data chain as a stream of LZW codes, least significant bit first.
class CodeReader {
public:
    CodeReader(const gif::ByteReader& bytes, std::uint64_t pos) : m_bytes(bytes), m_nPos(pos) {}

    // False at the end of the chain or of the data.
    bool Next(unsigned bits, std::uint32_t& code)
    {
        // Whole bytes go in above the bits still held. With 3-bit codes the bytes 8C 2D (hex) give
        // 4, then 1, then 6, the last from the two top bits of 8C and the lowest bit of 2D. Fewer
        // than bits are held before a byte is added, so 32 bits are ample.
        while (m_nBitCount < bits) {
            if (m_nLeft == 0 && !NextSubBlock()) {
                return false;
            }
            m_nBits |= std::uint32_t{*m_pByte++} << m_nBitCount;
            --m_nLeft;
            m_nBitCount += 8;
        }
        code = m_nBits & ((1u << bits) - 1u);
        m_nBits >>= bits;
        m_nBitCount -= bits;
        return true;
    }

private:
    // Steps to the next sub-block; one cut short by the end of the data
    // yields the bytes that are there.
    bool NextSubBlock()
    {
        const std::optional<std::uint8_t> size = m_bytes.Byte(m_nPos);
        if (!size || *size == gif::kChainTerminator) {
            return false;
        }
        const std::uint64_t start = m_nPos + gif::kSubBlockSizeLength;
        // The inner min keeps the subtraction from wrapping when the size byte is the last one in
        // the data. A block that declares 200 bytes with 50 left yields 50.
        const std::uint64_t available =
            std::min<std::uint64_t>(*size, m_bytes.Length() - std::min(start, m_bytes.Length()));
        // The next block is fetched only when m_nLeft is 0, so this pointer is no longer used by
        // the time m_bytes is read again.
        m_pByte = m_bytes.Span(start, available);
        if (m_pByte == nullptr || available == 0) {
            return false;
        }
        m_nLeft = static_cast<std::uint32_t>(available);
        // Advances by the declared size, not the available one: after a block cut short this lies
        // past the data, and the next call ends the chain.
        m_nPos = start + *size;
        return true;
    }

    // Held by reference, so the byte reader must outlive this object.
    const gif::ByteReader& m_bytes;
    std::uint64_t m_nPos;  // the next sub-block's size byte
    const std::uint8_t* m_pByte = nullptr;
    std::uint32_t m_nLeft = 0;
    // Bits read but not yet handed out, the next code's lowest bit at the bottom.
    std::uint32_t m_nBits = 0;
    unsigned m_nBitCount = 0;
};

// Puts decoded pixels in place: row by row, or in the four passes of an
// interlaced image, dropping what lies outside the visible part.
class PixelSink {
public:
    PixelSink(const GifImageLayout& layout, std::uint8_t* pixels, std::ptrdiff_t stride)
        : m_layout(layout),
          m_pPixels(pixels),
          m_nStride(stride),
          m_bDone(layout.nFrameWidth == 0 || layout.nFrameHeight == 0)
    {
        // Sets the pointer for row 0, or null when no row is visible.
        SelectRow();
    }

    // Hands each visible row to row instead, from one row's buffer.
    PixelSink(const GifImageLayout& layout, const GifRowSink& row)
        : m_layout(layout),
          m_pDeliver(&row),
          m_rowBuffer(static_cast<std::size_t>(std::max(layout.nWidth, 1))),
          m_delivered(static_cast<std::size_t>(std::max(layout.nHeight, 0))),
          m_pPixels(m_rowBuffer.data()),
          m_nStride(0),
          m_bDone(layout.nFrameWidth == 0 || layout.nFrameHeight == 0)
    {
        SelectRow();
    }

    bool Done() const { return m_bDone; }
    bool Stopped() const { return m_bStopped; }

    // Row mode, once decoding has ended: the row it ended in and every row
    // it did not reach, as fill; false when the receiver ended the decode.
    bool DeliverRest()
    {
        if (m_bStopped) {
            return false;
        }
        // The row in progress must go out before the loop below, which overwrites the same buffer
        // with fill. Its unreached pixels are fill already, from SelectRow.
        if (m_pRow != nullptr && !m_bDone && !Deliver(m_nY)) {
            return false;
        }
        for (std::int32_t y = 0; y < m_layout.nHeight; ++y) {
            if (!m_delivered[static_cast<std::size_t>(y)]) {
                std::fill(m_rowBuffer.begin(), m_rowBuffer.end(), m_layout.nFillIndex);
                if (!Deliver(y)) {
                    return false;
                }
            }
        }
        return true;
    }

    // Rows come in order and the next one lies below the visible part:
    // nothing that follows can show.
    bool RestHidden() const { return !m_layout.bInterlaced && m_nY >= m_layout.nHeight; }

    // Must not be called once Done() is true; the decode loop checks that before each code.
    void PutOne(std::uint8_t pixel)
    {
        if (m_pRow != nullptr && m_nX < m_layout.nWidth) {
            m_pRow[m_nX] = pixel;
        }
        if (++m_nX == m_layout.nFrameWidth) {
            m_nX = 0;
            NextRow();
        }
    }

    // Takes pixels until the frame is full; false once it is.
    bool Put(const std::uint8_t* run, std::size_t count)
    {
        // For example, with a frame 10 wide, 7 visible, m_nX at 5 and a run of 8: five pixels
        // belong to this row, two of them are copied and three dropped, and the other three start
        // the next row.
        while (count > 0) {
            // The part of the run on this row, and of that the visible part.
            const auto onRow = static_cast<std::int32_t>(
                std::min<std::size_t>(count, static_cast<std::size_t>(m_layout.nFrameWidth - m_nX)));
            if (m_pRow != nullptr && m_nX < m_layout.nWidth) {
                const std::int32_t visible = std::min(onRow, m_layout.nWidth - m_nX);
                std::memcpy(m_pRow + m_nX, run, static_cast<std::size_t>(visible));
            }
            run += onRow;
            count -= static_cast<std::size_t>(onRow);
            m_nX += onRow;
            if (m_nX == m_layout.nFrameWidth) {
                m_nX = 0;
                NextRow();
                if (m_bDone) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    bool Deliver(std::int32_t y)
    {
        m_delivered[static_cast<std::size_t>(y)] = true;
        if (!(*m_pDeliver)(y, m_rowBuffer.data())) {
            // Setting m_bDone ends the decode loop; m_bStopped tells this end from a full frame.
            m_bStopped = m_bDone = true;
            return false;
        }
        return true;
    }

    void NextRow()
    {
        // The finished row has to be delivered under its own m_nY, before that changes and before
        // SelectRow refills the buffer.
        if (m_pDeliver != nullptr && m_pRow != nullptr && !Deliver(m_nY)) {
            return;
        }
        // Hidden rows count as well, since the data holds pixels for them. Returning here also
        // keeps the last interlace pass from running on past the frame.
        if (++m_nRowsDone == m_layout.nFrameHeight) {
            m_bDone = true;
            return;
        }
        if (!m_layout.bInterlaced) {
            ++m_nY;
        } else {
            // For a frame 10 high the passes give rows 0 8, then 4, then 2 6, then 1 3 5 7 9. The
            // loop skips passes that have no row in a low frame: at height 2, row 0 is followed
            // directly by row 1.
            static constexpr std::int32_t kStart[] = {0, 4, 2, 1};
            static constexpr std::int32_t kStep[] = {8, 8, 4, 2};
            m_nY += kStep[m_nPass];
            while (m_nY >= m_layout.nFrameHeight && m_nPass < 3) {
                ++m_nPass;
                m_nY = kStart[m_nPass];
            }
        }
        SelectRow();
    }

    void SelectRow()
    {
        // A null row marks one below the visible part; its pixels are counted but not stored.
        m_pRow = m_nY < m_layout.nHeight ? m_pPixels + m_nY * m_nStride : nullptr;
        // Row mode reuses one buffer, so the previous row's pixels must be cleared to fill in case
        // the data ends within this row.
        if (m_pDeliver != nullptr && m_pRow != nullptr) {
            std::fill(m_rowBuffer.begin(), m_rowBuffer.end(), m_layout.nFillIndex);
        }
    }

    const GifImageLayout& m_layout;
    const GifRowSink* m_pDeliver = nullptr;
    std::vector<std::uint8_t> m_rowBuffer;
    std::vector<bool> m_delivered;
    // Must stay declared after m_rowBuffer: in row mode it is initialised from that buffer's
    // data(), and members are initialised in order of declaration.
    std::uint8_t* m_pPixels;
    // Zero in row mode, which places every row at the start of the one buffer.
    std::ptrdiff_t m_nStride;
    std::uint8_t* m_pRow = nullptr;
    std::int32_t m_nX = 0;
    std::int32_t m_nY = 0;
    std::int32_t m_nRowsDone = 0;
    int m_nPass = 0;
    bool m_bDone;
    bool m_bStopped = false;
};

// Gathers all that decoding needs from the frame's blocks. The result is built in a local and
// copied out at the end, so layout is unchanged when this returns false.
bool ReadLayout(const gif::ByteReader& bytes, std::int32_t colorTableSize, const GifFrameSpan& span,
                GifImageLayout& layout)
{
    const std::optional<std::uint16_t> screenWidth = bytes.U16(gif::kScreenWidthOffset);
    const std::optional<std::uint16_t> screenHeight = bytes.U16(gif::kScreenHeightOffset);
    if (colorTableSize < 0 || !screenWidth || !screenHeight || span.nStart > span.nStop ||
        !bytes.Contains(0, std::uint64_t{GifScanner::kHeaderLength} + static_cast<std::uint64_t>(colorTableSize)) ||
        !bytes.Contains(span.nStart, span.nStop - span.nStart)) {
        return false;
    }

    // Find the image; the last control extension in front of it says which
    // index is transparent.
    int transparent = -1;
    std::uint64_t pos = span.nStart;
    GifBlockKind kind = gif::BlockKindAt(bytes, pos);
    while (pos < span.nStop && kind != GifBlockKind::ImageDescriptor) {
        if (kind == GifBlockKind::GraphicControlExtension) {
            const std::uint8_t packed = bytes.Byte(pos + gif::kGraphicControlPackedOffset).value_or(0);
            // A later extension without the flag cancels the transparent index of an earlier one.
            transparent = (packed & gif::kTransparentFlag) == 0
                              ? -1
                              : bytes.Byte(pos + gif::kGraphicControlTransparentOffset).value_or(0);
        }
        // Plain text is itself a graphic block, so a frame that reaches one before an image has no
        // image to decode.
        if (kind == GifBlockKind::PlainTextExtension || !gif::StepOverBlock(bytes, pos)) {
            return false;
        }
        kind = gif::BlockKindAt(bytes, pos);
    }
    // Steps over the image on a copy, because pos must stay on the descriptor for the reads below.
    std::uint64_t end = pos;
    if (kind != GifBlockKind::ImageDescriptor || !gif::StepOverBlock(bytes, end) || end > span.nStop) {
        return false;
    }

    GifImageLayout read;
    const std::int32_t left = bytes.U16(pos + gif::kImageLeftOffset).value_or(0);
    const std::int32_t top = bytes.U16(pos + gif::kImageTopOffset).value_or(0);
    read.nFrameWidth = bytes.U16(pos + gif::kImageWidthOffset).value_or(0);
    read.nFrameHeight = bytes.U16(pos + gif::kImageHeightOffset).value_or(0);
    // Offsets are unsigned, so a frame can only be cut at the right and the bottom, and its
    // visible part starts at its first pixel. On a screen 100 wide, a frame 50 wide at left 80
    // shows 20 columns; at left 120 the difference is negative and becomes 0.
    read.nWidth = std::max(0, std::min<std::int32_t>(read.nFrameWidth, *screenWidth - left));
    read.nHeight = std::max(0, std::min<std::int32_t>(read.nFrameHeight, *screenHeight - top));
    const std::uint8_t packed = bytes.Byte(pos + gif::kImagePackedOffset).value_or(0);
    read.bInterlaced = (packed & gif::kInterlaceFlag) != 0;
    const std::uint32_t localBytes = gif::ColorTableBytes(packed);
    std::uint32_t entries = 0;
    if (localBytes > 0) {
        ReadPalette(bytes, pos + gif::kImageDescriptorLength, localBytes, read, entries);
    } else {
        ReadPalette(bytes, GifScanner::kHeaderLength, static_cast<std::uint32_t>(colorTableSize), read, entries);
    }
    // The fill index must have alpha 0. The transparent index is made so here; failing that, the
    // first index past the table already is, such as 16 for a table of 16 colours. A full table of
    // 256 without transparency leaves none.
    if (transparent >= 0) {
        read.palette[static_cast<std::size_t>(transparent)] = 0;
        read.bHasFill = true;
        read.nFillIndex = static_cast<std::uint8_t>(transparent);
    } else if (entries < read.palette.size()) {
        read.bHasFill = true;
        read.nFillIndex = static_cast<std::uint8_t>(entries);
    }
    // The size byte follows the descriptor and the local table, if there is one.
    read.nCodeSizePos = static_cast<std::uint32_t>(pos + gif::kImageDescriptorLength + localBytes);
    layout = read;
    return true;
}

// Keeps the code size in the range the decode tables are made for; both decode paths check it
// before they write or deliver a pixel.
std::optional<std::uint8_t> MinCodeSize(const gif::ByteReader& bytes, const GifImageLayout& layout)
{
    const std::optional<std::uint8_t> minCodeSize = bytes.Byte(layout.nCodeSizePos);
    if (!minCodeSize || *minCodeSize < gif::kMinLzwCodeSize || *minCodeSize > gif::kMaxLzwCodeSize) {
        return std::nullopt;
    }
    return minCodeSize;
}

// Runs the LZW data into sink: true when the frame is full, or when the
// rest needs no more pixels (hidden, or filled).
bool DecodeInto(const gif::ByteReader& bytes, const GifImageLayout& layout, const std::uint8_t minCodeSize,
                PixelSink& sink)
{
    // With a minimum code size of 2, codes 0 to 3 are literals, 4 clears the table, 5 ends the
    // data, 6 is the first free entry, and codes start 3 bits wide.
    const std::uint32_t clear = 1u << minCodeSize;
    const std::uint32_t endCode = clear + 1;
    // An entry stands for the string of its prefix entry followed by the pixel in suffix; first
    // holds the string's first pixel, so that it needs no walk down the prefixes.
    std::array<std::uint16_t, kTableEntries> prefix{};
    std::array<std::uint8_t, kTableEntries> suffix{};
    std::array<std::uint8_t, kTableEntries> first{};
    std::array<std::uint8_t, kTableEntries> run{};
    for (std::uint32_t i = 0; i < clear; ++i) {
        suffix[i] = first[i] = static_cast<std::uint8_t>(i);
    }

    CodeReader codes(bytes, std::uint64_t{layout.nCodeSizePos} + 1);
    unsigned codeBits = minCodeSize + 1u;
    std::uint32_t next = clear + 2;
    std::int32_t previous = -1;
    while (!sink.Done()) {
        // True at once for a frame wholly below the screen, whose nHeight is 0.
        if (sink.RestHidden()) {
            return true;  // decoding on would only walk pixels that never show
        }
        std::uint32_t code = 0;
        // Running out of data and the end code are treated alike; whether the decode counts as
        // good is settled after the loop.
        if (!codes.Next(codeBits, code) || code == endCode) {
            break;
        }
        if (code == clear) {
            codeBits = minCodeSize + 1u;
            next = clear + 2;
            previous = -1;
            continue;
        }
        // Also the state at the start, so data that does not open with a clear code is accepted.
        if (previous < 0) {
            if (code > clear) {
                break;  // the first code after a clear must be a literal
            }
            sink.PutOne(suffix[code]);
            previous = static_cast<std::int32_t>(code);
            continue;
        }
        // A code equal to next is valid while the table has room: it names the entry that is about
        // to be added from the previous string.
        if (code > next || (code == next && next == kTableEntries)) {
            break;  // a code the table does not hold yet
        }
        const auto prev = static_cast<std::uint32_t>(previous);
        // A full table stays as it is, and decoding goes on with its entries until a clear code.
        if (next < kTableEntries) {
            prefix[next] = static_cast<std::uint16_t>(prev);
            // When code is the new entry itself, its last pixel equals the previous string's
            // first. At code size 2, code 1 followed by code 6 makes entry 6 from prefix 1 and
            // suffix 1, which puts out the pixels 1 1.
            suffix[next] = code < next ? first[code] : first[prev];
            first[next] = first[prev];
            ++next;
            // Codes widen as soon as the next free entry no longer fits: after entry 7 is added,
            // next is 8 and the following code is read with 4 bits.
            if (next == (1u << codeBits) && codeBits < gif::kMaxLzwBits) {
                ++codeBits;
            }
        }
        if (code < clear) {
            sink.PutOne(static_cast<std::uint8_t>(code));
            previous = static_cast<std::int32_t>(code);
            continue;
        }
        // Each entry's prefix is an older entry, so the string fits the table's size.
        std::size_t start = run.size();
        std::uint32_t c = code;
        // Prefixes lead from the string's last pixel to its first, so run is filled from the back.
        // The walk ends at a literal, as previous is never set to the clear or end code.
        while (c > endCode) {
            run[--start] = suffix[c];
            c = prefix[c];
        }
        run[--start] = static_cast<std::uint8_t>(c);
        // The result can be ignored, because the loop condition asks the sink whether it is done.
        sink.Put(&run[start], run.size() - start);
        previous = static_cast<std::int32_t>(code);
    }
    // A stopped sink also reports Done, so it has to be ruled out first.
    return !sink.Stopped() && (sink.Done() || layout.bHasFill);
}

bool DecodeRows(const gif::ByteReader& bytes, const GifImageLayout& layout, const GifRowSink& row)
{
    const std::optional<std::uint8_t> minCodeSize = MinCodeSize(bytes, layout);
    if (!minCodeSize) {
        return false;
    }
    // Fill rows go out only after a decode that succeeded; otherwise the receiver gets no more
    // rows.
    PixelSink sink(layout, row);
    return DecodeInto(bytes, layout, *minCodeSize, sink) && sink.DeliverRest();
}

}  // namespace

bool DecodeGifImage(const std::uint8_t* data, std::uint32_t length, const GifImageLayout& layout, std::uint8_t* pixels,
                    std::ptrdiff_t stride)
{
    const gif::ByteReader bytes = gif::ScannerBytes(data, length);
    const std::optional<std::uint8_t> minCodeSize = MinCodeSize(bytes, layout);
    if (!minCodeSize) {
        return false;
    }
    // Fill goes in first and decoded pixels overwrite it, so whatever the data does not reach is
    // fill already. Only nWidth bytes of each row are set; the rest of the stride is left alone.
    if (layout.bHasFill && layout.nWidth > 0) {
        for (std::int32_t y = 0; y < layout.nHeight; ++y) {
            std::memset(pixels + y * stride, layout.nFillIndex, static_cast<std::size_t>(layout.nWidth));
        }
    }
    PixelSink sink(layout, pixels, stride);
    return DecodeInto(bytes, layout, *minCodeSize, sink);
}

bool ReadGifImageLayout(const std::uint8_t* data, std::uint32_t length, std::int32_t colorTableSize,
                        const GifFrameSpan& span, GifImageLayout& layout)
{
    return ReadLayout(gif::ScannerBytes(data, length), colorTableSize, span, layout);
}

bool ReadGifImageLayout(const GifInput& input, std::int32_t colorTableSize, const GifFrameSpan& span,
                        GifImageLayout& layout)
{
    const gif::InputReader reader(input);
    GifImageLayout read;
    // A failed read looks like the end of the data to ReadLayout, which may still succeed, so the
    // reader is asked as well before layout is written.
    if (!ReadLayout(reader.Bytes(), colorTableSize, span, read) || reader.Failed()) {
        return false;
    }
    layout = read;
    return true;
}

bool DecodeGifImageRows(const std::uint8_t* data, std::uint32_t length, const GifImageLayout& layout,
                        const GifRowSink& row)
{
    return DecodeRows(gif::ScannerBytes(data, length), layout, row);
}

bool DecodeGifImageRows(const GifInput& input, const GifImageLayout& layout, const GifRowSink& row, bool* readFailed)
{
    const gif::InputReader reader(input);
    // A read that fails ends the data where it fails: the rows decoded so
    // far came whole, and the caller learns that the rest is missing.
    const bool decoded = DecodeRows(reader.Bytes(), layout, row);
    // Written on success too, so the caller need not preset it.
    if (readFailed != nullptr) {
        *readFailed = reader.Failed();
    }
    // With a fill index a decode cut short by a failed read still counts as decoded, and its
    // missing rows have then gone to row as fill; the failure must turn that into false.
    return decoded && !reader.Failed();
}

}  // namespace pixmetra
