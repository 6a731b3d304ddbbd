/*
 * Makes output rows from the DC coefficients of a decoded picture, one pixel for each 8 x 8 block.
 * The constructor works out once which block column each pixel shows; Row then turns a row of
 * coefficients per component into samples and joins these into pixels. The picture is held by
 * reference and must outlive the object. Row overwrites the shared m_samples, so calls on one
 * object must not overlap.
 */
#include "picture/jpegdc/JpegDcRows.h"

#include <array>

namespace pixmetra {
namespace {

constexpr int kCentre = 128;

// libjpeg's sample from the output of its inverse DCT: the range limited
// to 0..255, with values far outside it wrapping as its table does (only
// damaged data gets there).
std::uint8_t LimitIdct(int value)
{
    // The mask brings negative values to the top of the table: -100 becomes 924 and gives 28,
    // which is -100 + 128. 200 gives 255, and -200 becomes 824 and gives 0.
    const int index = value & 1023;
    if (index < 128) {
        return std::uint8_t(index + kCentre);
    }
    if (index < 512) {
        return 255;
    }
    if (index < 896) {
        return 0;
    }
    return std::uint8_t(index - 896);
}

// A block's one pixel: its DC dequantized, divided by 8 and rounded, as in
// libjpeg's 1 x 1 (and any DC-only) inverse DCT.
std::uint8_t BlockSample(std::int16_t dc, int quant)
{
    // libjpeg keeps the quantizers as 16-bit multipliers.
    const std::int64_t dequantized = std::int64_t{int(dc) * int(std::int16_t(quant))};
    // DC 20 with quantizer 16 is 320, and (320 + 4) >> 3 is 40, so the sample is 168.
    return LimitIdct(int((dequantized + 4) >> 3));
}

// Needed because luma plus a chroma share can leave the range, as 250 + 140 does.
std::uint8_t Clamp(int value)
{
    return std::uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The JFIF conversion in 16-bit fixed point, rounded as libjpeg rounds it.
struct YccTables {
    std::array<int, 256> crToR{};
    std::array<int, 256> cbToB{};
    std::array<std::int64_t, 256> crToG{};
    std::array<std::int64_t, 256> cbToG{};

    YccTables()
    {
        constexpr int kBits = 16;
        constexpr std::int64_t kHalf = std::int64_t{1} << (kBits - 1);
        // 1.402 becomes 91881. With cr at 228, x is 100 and red gains 140.
        const auto fix = [](double x) { return std::int64_t(x * double(std::int64_t{1} << kBits) + 0.5); };
        for (int i = 0; i < 256; ++i) {
            const std::int64_t x = i - kCentre;
            crToR[std::size_t(i)] = int((fix(1.40200) * x + kHalf) >> kBits);
            cbToB[std::size_t(i)] = int((fix(1.77200) * x + kHalf) >> kBits);
            // The green shares stay in fixed point, because Row adds the two before it shifts. The
            // rounding half is therefore put into one of them only.
            crToG[std::size_t(i)] = -fix(0.71414) * x;
            cbToG[std::size_t(i)] = -fix(0.34414) * x + kHalf;
        }
    }
};

const YccTables& Ycc()
{
    // Built at the first call; C++ makes the initialisation of a local static thread-safe.
    static const YccTables tables;
    return tables;
}

}  // namespace

JpegDcRows::JpegDcRows(const JpegDcPicture& picture, JpegDcColour colour, JpegDcOrder order)
    : m_picture(picture),
      m_colour(colour),
      m_order(order),
      m_width((picture.width + 7) / 8),
      m_height((picture.height + 7) / 8)
{
    for (const JpegDcComponent& c : picture.components) {
        std::vector<int> columns(static_cast<std::size_t>(m_width));
        for (int x = 0; x < m_width; ++x) {
            // A component with h 1 beside a maxH of 2 gives columns 0, 0, 1, 1 and so on, which
            // repeats each chroma block over two pixels.
            columns[std::size_t(x)] = x * c.h / picture.maxH;
        }
        m_columns.push_back(std::move(columns));
        m_samples.emplace_back(std::size_t(m_width));
    }
}

// YCbCr and Rgb pass the same test, so the caller has to know which of them the file holds.
// Coefficients and quantizers are not looked at here.
bool JpegDcRows::Fits(const JpegDcPicture& picture, JpegDcColour colour)
{
    const std::size_t wanted = colour == JpegDcColour::Grey ? 1 : 3;
    return picture.components.size() == wanted && picture.width > 0 && picture.height > 0;
}

// y must be below Height(), and out needs room for 4 * Width() bytes; neither is checked.
void JpegDcRows::Row(int y, std::uint8_t* out)
{
    for (std::size_t k = 0; k < m_picture.components.size(); ++k) {
        const JpegDcComponent& c = m_picture.components[k];
        // With v 1 beside a maxV of 2, rows 6 and 7 both read block row 3.
        const std::int16_t* blocks = c.dc + std::size_t(y * c.v / m_picture.maxV) * std::size_t(c.blocksWide);
        const std::vector<int>& columns = m_columns[k];
        std::uint8_t* samples = m_samples[k].data();
        for (int x = 0; x < m_width; ++x) {
            samples[x] = BlockSample(blocks[columns[std::size_t(x)]], c.quant);
        }
    }
    const int red = m_order == JpegDcOrder::Rgbx ? 0 : 2;
    const int blue = 2 - red;
    const std::uint8_t* first = m_samples[0].data();
    if (m_colour == JpegDcColour::Grey) {
        for (int x = 0; x < m_width; ++x, out += 4) {
            out[0] = out[1] = out[2] = first[x];
            out[3] = 255;
        }
        return;
    }
    const std::uint8_t* second = m_samples[1].data();
    const std::uint8_t* third = m_samples[2].data();
    if (m_colour == JpegDcColour::Rgb) {
        for (int x = 0; x < m_width; ++x, out += 4) {
            out[red] = first[x];
            out[1] = second[x];
            out[blue] = third[x];
            out[3] = 255;
        }
        return;
    }
    const YccTables& t = Ycc();
    for (int x = 0; x < m_width; ++x, out += 4) {
        const int luma = first[x];
        const std::size_t cb = second[x];
        const std::size_t cr = third[x];
        out[red] = Clamp(luma + t.crToR[cr]);
        // With cb 128 and cr 228 the sum is 32768 - 4680200, which shifts down to -71; luma 100
        // gives green 29.
        out[1] = Clamp(luma + int((t.cbToG[cb] + t.crToG[cr]) >> 16));
        out[blue] = Clamp(luma + t.cbToB[cb]);
        out[3] = 255;
    }
}

}  // namespace pixmetra
