/*
 * Makes picture files in memory in three ways: a drawn gradient goes through Qt's image writer,
 * GifBuilder chains lay out GIFs, and BMP, PNG and solid-colour GIF bytes are put together by
 * hand. The hand-made formats share small append helpers, little-endian for BMP and GIF and
 * big-endian for PNG. SmallRealPictureNames and SmallRealPicture belong together, because each
 * listed name is matched by string comparison to the recipe that makes its bytes.
 */
#include "tests/picture/reliability/PictureSamples.h"

#include "tests/gif/GifBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cstdint>
#include <random>

namespace pixmetra::test {
namespace {

// Red grows with x, green with y and blue along the diagonal, so the picture is not flat. The
// divisor is the full width, so the last column stops short of 255: with width 48 it gets 47 * 255
// / 48 = 249.
QImage Photo(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    // Drawn as RGB32 whatever the caller asked for, because setPixel takes a colour only there; in
    // an indexed format such as Format_Mono it would take a table index.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 256));
        }
    }
    return image.convertToFormat(format);
}

QByteArray Encode(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(75);
    writer.write(image);
    return bytes;
}

QByteArray FromBytes(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Appends the low count bytes, lowest first, and drops the rest. The value 2835 (0x0B13) with
// count 4 becomes 13 0B 00 00. A count above 4 would shift by 32 bits or more, which is undefined.
void PutLittle(QByteArray& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutBig32(QByteArray& bytes, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The CRC that PNG chunks carry, computed bit by bit without a table.
std::uint32_t Crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) {
            // The subtraction gives a mask of all ones when the low bit is set and zero when it is
            // not, so the polynomial is mixed in only for a set bit, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void PngChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    // The length counts the data alone, while the checksum below covers type and data. An empty
    // IEND therefore has length 0 but still a checksum over its four letters.
    PutBig32(png, static_cast<std::uint32_t>(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    png.append(typed);
    PutBig32(png, Crc32(typed));
}

ImageBlock Block(int left, int top, int width, int height)
{
    ImageBlock block;
    // GIF positions and sizes are 16-bit fields, so the casts keep the low 16 bits: 65536 would
    // turn into 0.
    block.left = static_cast<std::uint16_t>(left);
    block.top = static_cast<std::uint16_t>(top);
    block.width = static_cast<std::uint16_t>(width);
    block.height = static_cast<std::uint16_t>(height);
    return block;
}

QByteArray AnimatedGif(int frames)
{
    GifBuilder gif;
    gif.Header(1, 16, 8).Loop();
    for (int i = 0; i < frames; ++i) {
        gif.GraphicControl(0, 5).Image(Block(i, 0, 1, 1));
    }
    return FromBytes(gif.Trailer().Data());
}

}  // namespace

const std::vector<std::string>& SmallRealPictureNames()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. A name added here needs a branch in SmallRealPicture as well.
    static const std::vector<std::string> names = {
        "photo.jpg", "progressive.jpg", "grey.jpg", "photo.bmp", "mono.bmp", "photo.png", "still.gif", "animated.gif",
    };
    return names;
}

QByteArray SmallRealPicture(const std::string& name)
{
    if (name == "photo.jpg")
        return Encode(Photo(48, 32), "jpeg");
    if (name == "progressive.jpg")
        return Encode(Photo(48, 32), "jpeg", true);
    if (name == "grey.jpg")
        return Encode(Photo(24, 16, QImage::Format_Grayscale8), "jpeg");
    if (name == "photo.bmp")
        return Encode(Photo(20, 12), "bmp");
    if (name == "mono.bmp")
        return Encode(Photo(20, 12, QImage::Format_Mono), "bmp");
    if (name == "photo.png")
        return Encode(Photo(20, 12), "png");
    if (name == "still.gif")
        return FromBytes(GifBuilder().Header(1, 16, 8).Image().Trailer().Data());
    if (name == "animated.gif")
        return AnimatedGif(3);
    // An unknown name gives an empty array, not an error.
    return {};
}

QByteArray BmpHeaderOnly(int width, int height)
{
    constexpr std::uint32_t kHeaders = 14 + 40;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes (15 +
    // 3) / 4 * 4 = 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    QByteArray bmp("BM");
    // The file size a complete picture would have, although only the 54 header bytes follow. For 5
    // x 2 pixels it says 54 + 16 * 2 = 86.
    PutLittle(bmp, kHeaders + rowBytes * static_cast<std::uint32_t>(height), 4);
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, kHeaders, 4);
    PutLittle(bmp, 40, 4);
    PutLittle(bmp, static_cast<std::uint32_t>(width), 4);
    PutLittle(bmp, static_cast<std::uint32_t>(height), 4);
    PutLittle(bmp, 1, 2);   // planes
    PutLittle(bmp, 24, 2);  // bits per pixel
    PutLittle(bmp, 0, 4);   // no compression
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, 2835, 4);
    PutLittle(bmp, 2835, 4);
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, 0, 4);
    return bmp;
}

QByteArray PngHeaderOnly(int width, int height)
{
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    // The explicit length is needed because the bytes hold zeros, at which a plain string would
    // end. With the two sizes they make up the 13 bytes of an IHDR.
    header.append("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, deflate, no interlace
    PngChunk(png, "IHDR", header);
    PngChunk(png, "IEND", QByteArray());
    return png;
}

QByteArray PlayingGif()
{
    struct Frame {
        int left, top, disposal, delay;
    };
    constexpr Frame kFrames[] = {{0, 0, 0, 5}, {24, 8, 2, 5}, {48, 16, 3, 1000}, {8, 0, 1, 5}};
    GifBuilder gif;
    gif.Header(1, 96, 64).Loop();
    for (const Frame& f : kFrames) {
        // The disposal sits in bits 2 to 4 of the control's flag byte, so disposal 3 is written as
        // 12.
        gif.GraphicControl(static_cast<std::uint8_t>(f.disposal << 2), static_cast<std::uint16_t>(f.delay))
            .Image(Block(f.left, f.top, 48, 48));
    }
    return FromBytes(gif.Trailer().Data());
}

QByteArray GifOfTinyFrames(int width, int height, int count)
{
    GifBuilder gif;
    gif.Header(1, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    for (int i = 0; i < count; ++i) {
        // Walks the screen row by row and starts again at the top when it is full: on 4 x 3, frame
        // 13 lands at (1, 0). Both sizes must be above zero when count is.
        gif.Image(Block(i % width, i / width % height, 1, 1));
    }
    return FromBytes(gif.Trailer().Data());
}

QByteArray GifWithFramesAt(int screen, int left, int top, int size, int count)
{
    GifBuilder gif;
    gif.Header(1, static_cast<std::uint16_t>(screen), static_cast<std::uint16_t>(screen));
    for (int i = 0; i < count; ++i) {
        // Each frame lies one pixel further right than the one before.
        gif.GraphicControl(0, 2).Image(Block(left + i, top, size, size));
    }
    return FromBytes(gif.Trailer().Data());
}

namespace {

// LZW codes packed low bit first, as GIF stores them.
class CodeWriter {
public:
    void Put(int code, int bits)
    {
        // At most 7 bits wait from earlier calls, so even a 12-bit code fits the 32-bit
        // accumulator. Codes 4, 1 and 6 of 3 bits each add up to 0x18C: byte 0x8C goes out and one
        // bit stays.
        m_nAccumulator |= std::uint32_t(code) << m_nBits;
        m_nBits += bits;
        while (m_nBits >= 8) {
            m_bytes.append(char(m_nAccumulator & 0xFF));
            m_nAccumulator >>= 8;
            m_nBits -= 8;
        }
    }
    // Pads the last byte with zero bits. Call it once, after the last Put, since the waiting bits
    // are not cleared.
    QByteArray Finish()
    {
        if (m_nBits > 0) {
            m_bytes.append(char(m_nAccumulator & 0xFF));
        }
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    std::uint32_t m_nAccumulator = 0;
    int m_nBits = 0;
};

// A run of pixels of index 1 with a minimum code size of 2: after a clear
// the literal, then each code the one just added, one pixel longer, until
// the table is full and is cleared again.
QByteArray SolidRunLzw(std::int64_t pixels)
{
    constexpr int kClear = 4;
    constexpr int kEnd = 5;
    constexpr int kFirstFree = 6;
    constexpr int kMaxCode = 4095;
    CodeWriter out;
    int bits = 3;
    int next = kFirstFree;
    out.Put(kClear, bits);
    std::int64_t left = pixels;
    std::int64_t longest = 1;  // the longest run a code stands for
    while (left > 0) {
        const std::int64_t run = std::min(left, longest);
        // Run 1 is the literal, run 2 is code 6, run 3 is code 7 and so on. The last run may be
        // shorter than the longest: 8 pixels split into 1, 2, 3 and 2, which gives the codes 1, 6,
        // 7 and 6.
        out.Put(run == 1 ? 1 : kFirstFree + int(run) - 2, bits);
        left -= run;
        // The width grows once a code has been written while the next free
        // code needs more bits, before that code is added, as decoders expect.
        if (next >= (1 << bits) && bits < 12) {
            ++bits;
        }
        if (next >= kMaxCode) {
            // The clear code still goes out at the old width, because the decoder returns to 3
            // bits only after reading it.
            out.Put(kClear, bits);
            bits = 3;
            next = kFirstFree;
            longest = 1;
        } else {
            ++next;
            longest = run + 1;
        }
    }
    out.Put(kEnd, bits);
    return out.Finish();
}

}  // namespace

QByteArray GifOfHonestSolidFrames(int size, int count, int disposal)
{
    QByteArray gif("GIF89a");
    PutLittle(gif, std::uint32_t(size), 2);
    PutLittle(gif, std::uint32_t(size), 2);
    // 0x80 announces the table and the low bits hold 1, which means 2^(1+1) = 4 entries. Index 1,
    // the one the frames use, is red.
    gif.append(char(0x81));  // a global table of four colours
    gif.append(char(0));
    gif.append(char(0));
    gif.append(QByteArray("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12));
    // All frames show the same pixels, so they are compressed once. The product is taken in 64
    // bits, as 50000 * 50000 would overflow an int.
    const QByteArray data = SolidRunLzw(std::int64_t{size} * size);
    for (int i = 0; i < count; ++i) {
        gif.append(QByteArray("\x21\xF9\x04", 3));
        gif.append(char(disposal << 2));
        PutLittle(gif, 10, 2);
        gif.append(QByteArray("\x00\x00", 2));
        gif.append(char(0x2C));
        PutLittle(gif, 0, 2);
        PutLittle(gif, 0, 2);
        PutLittle(gif, std::uint32_t(size), 2);
        PutLittle(gif, std::uint32_t(size), 2);
        gif.append(char(0));
        gif.append(char(2));  // minimum code size
        // A sub-block holds at most 255 bytes behind its length byte: 600 bytes go out as 255, 255
        // and 90, then a zero length ends the chain.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const qsizetype chunk = std::min<qsizetype>(255, data.size() - at);
            gif.append(char(chunk));
            gif.append(data.mid(at, chunk));
        }
        gif.append(char(0));
    }
    gif.append(char(0x3B));
    return gif;
}

QByteArray GifWithGarbageLzw(unsigned seed, int frameSize, int bytes)
{
    std::mt19937 random(seed);
    GifBuilder gif;
    gif.Header(7, static_cast<std::uint16_t>(frameSize), static_cast<std::uint16_t>(frameSize));
    for (int frame = 0; frame < 2; ++frame) {
        Bytes data;
        // Stays within 2 to 8, so the code size itself is valid and only the codes after it are
        // random.
        data.push_back(static_cast<std::uint8_t>(2 + random() % 7));  // LZW minimum code size
        for (int left = bytes; left > 0; left -= 255) {
            const int n = left < 255 ? left : 255;
            data.push_back(static_cast<std::uint8_t>(n));
            for (int i = 0; i < n; ++i) {
                data.push_back(static_cast<std::uint8_t>(random()));
            }
        }
        data.push_back(0);
        const std::uint16_t size = static_cast<std::uint16_t>(frameSize);
        gif.GraphicControl(0, 2).Raw({0x2C, 0, 0, 0, 0, static_cast<std::uint8_t>(size & 0xFF),
                                      static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size & 0xFF),
                                      static_cast<std::uint8_t>(size >> 8), 0});
        gif.Raw(data);
    }
    return FromBytes(gif.Trailer().Data());
}

QByteArray GifWithEndlessChain(int bytes)
{
    GifBuilder gif;
    gif.Header(1, 64, 64).Image().GraphicControl(0, 2);
    gif.Raw({0x2C, 0, 0, 0, 0, 64, 0, 64, 0, 0, 2});  // image descriptor, then LZW minimum code size 2
    // A full sub-block takes 256 bytes with its length byte, so 1024 bytes make four of them; a
    // remainder is dropped.
    std::vector<std::size_t> sizes(static_cast<std::size_t>(bytes / 256), 255);
    gif.Chain(sizes, false);
    return FromBytes(gif.Data());
}

}  // namespace pixmetra::test
