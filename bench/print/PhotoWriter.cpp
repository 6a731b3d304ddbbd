// Writes a photo-like baseline JPEG of any size row by row (a colour
// gradient under seeded noise, so it compresses like a photo), without
// holding the picture: the print benchmark's 100-megapixel input.
//   print_bench_photo WIDTH HEIGHT FILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: print_bench_photo WIDTH HEIGHT FILE\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    std::FILE* out = std::fopen(argv[3], "wb");
    // atoi gives 0 for text that is not a number, so such sizes are refused here as well.
    if (width <= 0 || height <= 0 || out == nullptr) {
        std::fprintf(stderr, "print_bench_photo: cannot write %s\n", argv[3]);
        return 1;
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which can already report
    // errors through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space set, and resets the quality, so jpeg_set_quality has to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * 3);
    // A fixed seed makes the same size give the same pixels in every run.
    std::uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The top five bits give 0 to 31, so the noise runs from -16 to 15.
        return int(seed >> 27) - 16;
    };
    auto clamp = [](int v) { return JSAMPLE(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Multiplied before the integer division, as x / width alone would be 0 across the
            // row. Red falls from 192 at the left towards 33 at the right.
            const int r = 192 - 160 * x / width;
            const int g = 64 + 32 * y / height;
            const int b = 32 + 160 * x / width;
            row[std::size_t(x) * 3] = clamp(r + noise());
            row[std::size_t(x) * 3 + 1] = clamp(g + noise());
            row[std::size_t(x) * 3 + 2] = clamp(b + noise());
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Valid only after all image_height rows are written; it sends the last bytes to out, so
    // fclose comes later.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(out);
    return 0;
}
