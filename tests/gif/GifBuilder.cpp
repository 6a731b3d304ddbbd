/*
 * Puts together GIF data for the tests piece by piece. Every builder call works on the same byte
 * vector and returns the builder, so calls chain and their order is the order in the file. The
 * larger blocks are made from U8, U16, Text, Table and Chain. The order and completeness of blocks
 * are not checked, which lets tests make broken files with Raw, DropLast or an unclosed chain.
 */
#include "tests/gif/GifBuilder.h"

#include <algorithm>

namespace pixmetra::test {

// The code size byte, then a four-byte chain: a sub-block of two and the terminator.
const Bytes& OnePixelImageData()
{
    static const Bytes data = {0x02, 0x02, 0x44, 0x01, 0x00};
    return data;
}

GifBuilder& GifBuilder::U8(std::uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

// GIF stores the low byte first: 300, which is 0x012C, becomes 2C 01.
GifBuilder& GifBuilder::U16(std::uint16_t value)
{
    U8(static_cast<std::uint8_t>(value & 0xFF));
    return U8(static_cast<std::uint8_t>(value >> 8));
}

GifBuilder& GifBuilder::Text(const std::string& text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
}

GifBuilder& GifBuilder::Table(int bits)
{
    if (bits == kNoTable) {
        return *this;
    }
    // Bits 0 to 7 give 2 to 256 colours of three bytes. There are at least two, so the grey ramp
    // below never divides by zero.
    const std::size_t entries = std::size_t{2} << bits;
    for (std::size_t i = 0; i < entries; ++i) {
        const auto grey = static_cast<std::uint8_t>(i * 255 / (entries - 1));
        U8(grey).U8(grey).U8(grey);
    }
    return *this;
}

GifBuilder& GifBuilder::Header(int tableBits, std::uint16_t width, std::uint16_t height, const std::string& signature)
{
    Text(signature).U16(width).U16(height);
    // 0x80 announces the colour table and the low three bits carry its size, so tableBits must
    // stay within 0 to 7.
    const std::uint8_t packed = tableBits == kNoTable ? 0x00 : static_cast<std::uint8_t>(0x80 | 0x70 | tableBits);
    U8(packed).U8(0).U8(0);
    return Table(tableBits);
}

GifBuilder& GifBuilder::Loop(std::uint16_t count)
{
    U8(0x21).U8(0xFF).U8(11).Text("NETSCAPE2.0");
    return U8(3).U8(1).U16(count).U8(0);
}

GifBuilder& GifBuilder::Application(const std::string& identifier, const std::vector<std::size_t>& subBlocks)
{
    U8(0x21).U8(0xFF).U8(11);
    // Pads with blanks and cuts, so the identifier fills exactly the eleven bytes announced before
    // it.
    Text((identifier + std::string(11, ' ')).substr(0, 11));
    return Chain(subBlocks);
}

GifBuilder& GifBuilder::Comment(const std::string& text)
{
    U8(0x21).U8(0xFE);
    // A sub-block holds at most 255 bytes. Empty text skips the loop and leaves just the
    // terminator.
    for (std::size_t at = 0; at < text.size(); at += 255) {
        const std::string part = text.substr(at, 255);
        U8(static_cast<std::uint8_t>(part.size())).Text(part);
    }
    return U8(0);
}

GifBuilder& GifBuilder::GraphicControl(std::uint8_t packed, std::uint16_t delay, std::uint8_t blockSize)
{
    // blockSize changes only the byte written; the block is eight bytes long regardless.
    return U8(0x21).U8(0xF9).U8(blockSize).U8(packed).U16(delay).U8(0).U8(0);
}

GifBuilder& GifBuilder::Image(const ImageBlock& image)
{
    U8(0x2C).U16(image.left).U16(image.top).U16(image.width).U16(image.height);
    U8(image.localTableBits == kNoTable ? 0x00 : static_cast<std::uint8_t>(0x80 | image.localTableBits));
    Table(image.localTableBits);
    // An open image without sub-blocks ends after its code size, leaving the caller to add the
    // chain.
    if (image.subBlocks.empty() && image.closed) {
        return Raw(OnePixelImageData());
    }
    return U8(0x02).Chain(image.subBlocks, image.closed);
}

GifBuilder& GifBuilder::PlainText(const TextGrid& grid, const std::string& text)
{
    U8(0x21).U8(0x01).U8(12);
    U16(grid.left).U16(grid.top).U16(grid.width).U16(grid.height);
    U8(8).U8(8).U8(1).U8(0);  // cell size, foreground and background colour
    return U8(static_cast<std::uint8_t>(text.size())).Text(text).U8(0);
}

GifBuilder& GifBuilder::Trailer()
{
    return U8(0x3B);
}

GifBuilder& GifBuilder::Raw(const Bytes& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

GifBuilder& GifBuilder::Chain(const std::vector<std::size_t>& sizes, bool closed)
{
    for (const std::size_t size : sizes) {
        // Sizes must lie within 1 to 255, since a zero here would read as the terminator.
        U8(static_cast<std::uint8_t>(size));
        m_bytes.insert(m_bytes.end(), size, 0x00);
    }
    return closed ? U8(0) : *this;
}

GifBuilder& GifBuilder::DropLast(std::size_t count)
{
    // The minimum keeps the unsigned subtraction from wrapping when count exceeds what is there.
    m_bytes.resize(m_bytes.size() - std::min(count, m_bytes.size()));
    return *this;
}

}  // namespace pixmetra::test
