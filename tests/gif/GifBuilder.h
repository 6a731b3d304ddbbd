// Builds GIF byte streams block by block so that a fixture shows its fault
// in a few lines. It writes what it is told, including broken files; the
// bytes are spelled out here rather than taken from the scanner's constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pixmetra::test {

using Bytes = std::vector<std::uint8_t>;

constexpr int kNoTable = -1;

// Image data of one pixel: LZW minimum code size 2, then clear, 0, end.
const Bytes& OnePixelImageData();

struct ImageBlock {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    int localTableBits = kNoTable;       // 0..7 adds a local colour table of 3 * 2^(bits + 1) bytes
    std::vector<std::size_t> subBlocks;  // empty: the one-pixel data
    bool closed = true;
};

struct TextGrid {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t width = 8;
    std::uint16_t height = 8;
};

class GifBuilder {
public:
    // Signature, logical screen descriptor and, for tableBits 0..7, a global colour table.
    GifBuilder& Header(int tableBits = kNoTable, std::uint16_t width = 16, std::uint16_t height = 8,
                       const std::string& signature = "GIF89a");
    // NETSCAPE2.0 looping extension.
    GifBuilder& Loop(std::uint16_t count = 0);
    GifBuilder& Application(const std::string& identifier, const std::vector<std::size_t>& subBlocks);
    GifBuilder& Comment(const std::string& text);
    GifBuilder& GraphicControl(std::uint8_t packed = 0, std::uint16_t delay = 0, std::uint8_t blockSize = 4);
    GifBuilder& Image(const ImageBlock& image = {});
    GifBuilder& PlainText(const TextGrid& grid = {}, const std::string& text = "Hi");
    GifBuilder& Trailer();
    GifBuilder& Raw(const Bytes& bytes);
    // Sub-blocks of the given sizes (filled with zero bytes, which must not
    // be taken for terminators), closed by a size byte 0 unless told not to.
    GifBuilder& Chain(const std::vector<std::size_t>& sizes, bool closed = true);
    GifBuilder& DropLast(std::size_t count);

    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    const Bytes& Data() const { return m_bytes; }

private:
    GifBuilder& U8(std::uint8_t value);
    GifBuilder& U16(std::uint16_t value);
    GifBuilder& Text(const std::string& text);
    GifBuilder& Table(int bits);

    Bytes m_bytes;
};

}  // namespace pixmetra::test
