/*
 * Builds PNG files in memory through libpng. Each encoder prepares its row data, then hands
 * WritePng one callback for the header settings and one for the rows. WritePng creates and frees
 * the libpng structures and fixes the order: output function, header, rows, end. Append collects
 * the bytes libpng emits in the QByteArray that WritePng returns.
 */
#include "tests/picture/support/PngFixtures.h"

#include <png.h>
#include <vector>

namespace pixmetra::test {
namespace {

// The io pointer is the QByteArray that WritePng passed to png_set_write_fn, so it must outlive
// all writing.
void Append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

// Memory output has nothing to flush, but a null flush function would let libpng fall back on its
// stdio one, which takes the io pointer for a FILE*.
void Flush(png_structp)
{
}

// A PNG written with libpng: header sets IHDR and the chunks, rows gives
// the rows (all passes of an interlaced one); empty on a libpng error. What
// header and rows use lives outside, since libpng's error jumps skip their frames.
template <typename Header, typename Rows>
QByteArray WritePng(Header header, Rows rows)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return out;
    }
    png_infop info = png_create_info_struct(png);
    // A libpng error in any later call jumps back here with a nonzero value. The null test comes
    // first, so no jump target is set when info could not be created.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // Returns a fresh array, as out may already hold the start of a broken file.
        return QByteArray();
    }
    png_set_write_fn(png, &out, Append, Flush);
    header(png, info);
    png_write_info(png, info);
    rows(png);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The same row height times in each pass.
void WriteRows(png_structp png, int height, bool interlaced, const png_byte* row)
{
    // For Adam7 libpng returns 7 passes and picks each pass's pixels itself, so it must be given
    // full-width rows, height of them, every time. The call has to follow png_write_info, which
    // tells the writer that the picture is interlaced.
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            png_write_row(png, row);
        }
    }
}

}  // namespace

QByteArray EncodeAdam7Png(int width, int height)
{
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    return WritePng(
        [&](png_structp png, png_infop info) {
            png_set_compression_level(png, 1);
            png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                         PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
        },
        [&](png_structp png) {
            // Green changes with y, so the rows differ and WriteRows, which repeats one row,
            // cannot serve here.
            const int passes = png_set_interlace_handling(png);
            for (int pass = 0; pass < passes; ++pass) {
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        // The division keeps the value below 255: at width 100 the last pixel, x =
                        // 99, gets 25245 / 100 = 252.
                        row[std::size_t(x) * 3] = static_cast<png_byte>(x * 255 / width);
                        row[std::size_t(x) * 3 + 1] = static_cast<png_byte>(y * 255 / height);
                        row[std::size_t(x) * 3 + 2] = 128;
                    }
                    png_write_row(png, row.data());
                }
            }
        });
}

QByteArray EncodeFlatGreyPng(int width, int height, bool adam7)
{
    const std::vector<png_byte> row(static_cast<std::size_t>(width), 100);
    return WritePng(
        [&](png_structp png, png_infop info) {
            png_set_compression_level(png, 9);
            // Without a filter the rows stay runs of the same byte, which deflate packs well.
            png_set_filter(png, 0, PNG_FILTER_NONE);
            png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                         PNG_COLOR_TYPE_GRAY, adam7 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        },
        [&](png_structp png) { WriteRows(png, height, adam7, row.data()); });
}

QByteArray EncodeFlatRgba16Png(int width, int height, bool adam7)
{
    // Big-endian samples: red 0x4000, green 0x8000, blue 0xC000, alpha half.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 8);
    // Two bytes a sample, high byte first as PNG stores them, so no swap is needed. Byte 10 of the
    // row takes kPixel[10 % 8] = 0x80, the high byte of the second pixel's green.
    static constexpr png_byte kPixel[8] = {0x40, 0x00, 0x80, 0x00, 0xC0, 0x00, 0x80, 0x00};
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = kPixel[i % 8];
    }
    return WritePng(
        [&](png_structp png, png_infop info) {
            png_set_compression_level(png, 9);
            png_set_filter(png, 0, PNG_FILTER_NONE);
            png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 16,
                         PNG_COLOR_TYPE_RGB_ALPHA, adam7 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        },
        [&](png_structp png) { WriteRows(png, height, adam7, row.data()); });
}

QByteArray EncodeFlatPngWithChunks(int width, int height, const unsigned char rgb[3], double gamma,
                                   const double* chromaticities)
{
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = rgb[i % 3];
    }
    return WritePng(
        [&](png_structp png, png_infop info) {
            png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                         PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            // Both colour chunks must be set before png_write_info, which writes them ahead of the
            // pixels. The file holds gamma times 100000, so 1/1.8 is stored as 55556.
            png_set_gAMA(png, info, gamma);
            if (chromaticities != nullptr) {
                const double* c = chromaticities;
                // The eight values go in the order libpng takes them: white, red, green, blue, x
                // before y. A null pointer leaves the file with gAMA alone.
                png_set_cHRM(png, info, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
            }
        },
        [&](png_structp png) { WriteRows(png, height, false, row.data()); });
}

}  // namespace pixmetra::test
