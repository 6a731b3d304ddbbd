/*
 * Builds progressive JPEGs in memory with libjpeg and decodes them again at one eighth size as a
 * reference for the tests. A synthetic picture and a scan list made from the DcFile go into the
 * compressor; the decoder then takes in scans until every component has its DC and outputs that
 * state. Both directions hand libjpeg errors to a Failure, whose jump ends in an empty result. The
 * marker search gives byte positions to tests that alter a finished file.
 */
#include "tests/jpegdc/DcFixtures.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace pixmetra::test {
namespace {

// The manager must stay the first member: libjpeg knows its address alone, and Exit casts that
// address back to the whole struct to reach the jump buffer.
struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default ends the process. The jump lands
// in the function that called setjmp, so that frame must still be active.
void Exit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<Failure*>(cinfo->err)->jump, 1);
}

void Quiet(j_common_ptr, int)
{
}

// Smooth colour with grain and hard edges, so that every DC differs.
Bytes PhotoPixels(int width, int height, int channels)
{
    Bytes pixels(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    std::uint32_t seed = 20270105;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top five bits give 0 to 31, so the grain runs from -16 to 15. Cells of 23 by 17
            // pixels make the edges: at x = 46, y = 17 the sum 2 + 1 divides by 3 and adds 50.
            const int grain = int(seed >> 27) - 16 + (((x / 23 + y / 17) % 3 == 0) ? 50 : 0);
            const double u = double(x) / width;
            const double v = double(y) / height;
            const int values[3] = {int(120 + 90 * std::sin(7.0 * u + 3.0 * v)) + grain,
                                   int(110 + 80 * std::cos(5.0 * v - 2.0 * u)) + grain,
                                   int(100 + 70 * std::sin(11.0 * u * v)) + grain};
            std::uint8_t* out = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * std::size_t(channels)];
            for (int c = 0; c < channels; ++c) {
                // Red can reach 120 + 90 + 15 + 50 = 275, which would wrap to 19 without the
                // clamp.
                out[c] = std::uint8_t(std::clamp(values[c], 0, 255));
            }
        }
    }
    return pixels;
}

jpeg_scan_info Scan(std::initializer_list<int> components, int ss, int se, int ah, int al)
{
    jpeg_scan_info scan{};
    scan.comps_in_scan = int(components.size());
    int i = 0;
    for (const int c : components) {
        scan.component_index[i++] = c;
    }
    scan.Ss = ss;
    scan.Se = se;
    scan.Ah = ah;
    scan.Al = al;
    return scan;
}

// Lists the scans in file order. Interleaved colour with shift 1 gives the DC at Al 1, its
// refinement to 0 and three AC scans, five in all. AC scans name one component each because
// progressive JPEG forbids interleaving them.
std::vector<jpeg_scan_info> Script(const DcFile& file, int components)
{
    std::vector<jpeg_scan_info> scans;
    const auto all = [components](int ah, int al) {
        return components == 1 ? Scan({0}, 0, 0, ah, al) : Scan({0, 1, 2}, 0, 0, ah, al);
    };
    const auto refinements = [&](int from, const auto& scan) {
        for (int al = from; al > 0; --al) {
            // A refinement scan adds a single bit, so shift 3 needs the steps 3 to 2, 2 to 1 and 1
            // to 0, and shift 0 needs none.
            scans.push_back(scan(al, al - 1));
        }
    };
    switch (file.script) {
    case DcScript::Interleaved: scans.push_back(all(0, file.shift)); break;
    case DcScript::PerComponent:
        scans.push_back(Scan({0}, 0, 0, 0, file.shift));
        scans.push_back(Scan({0}, 1, 63, 0, 0));
        for (int c = 1; c < components; ++c) {
            scans.push_back(Scan({c}, 0, 0, 0, file.shift));
        }
        break;
    case DcScript::RefinedFirst:
        // Luma starts one bit coarser and is refined at once, so it stands at the same Al as
        // chroma when the shared refinements begin.
        scans.push_back(Scan({0}, 0, 0, 0, file.shift + 1));
        scans.push_back(Scan({0}, 0, 0, file.shift + 1, file.shift));
        for (int c = 1; c < components; ++c) {
            scans.push_back(Scan({c}, 0, 0, 0, file.shift));
        }
        break;
    }
    refinements(file.shift, all);
    for (int c = 0; c < components; ++c) {
        // Luma's AC band is already in the per-component script; libjpeg rejects a script that
        // sends it again as a first pass.
        if (file.script != DcScript::PerComponent || c != 0) {
            scans.push_back(Scan({c}, 1, 63, 0, 0));
        }
    }
    return scans;
}

}  // namespace

Bytes WriteDcFile(const DcFile& file)
{
    const bool grey = file.sampling == Sampling::Grey;
    const int channels = grey ? 1 : 3;
    const Bytes pixels = PhotoPixels(file.width, file.height, channels);
    jpeg_compress_struct cinfo{};
    Failure failure{};
    cinfo.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = Exit;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::vector<jpeg_scan_info> scans = Script(file, channels);
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(file.width);
    cinfo.image_height = JDIMENSION(file.height);
    cinfo.input_components = channels;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // This has to follow jpeg_set_defaults, which picks YCbCr for RGB input, and precede the
    // sampling factors, which it resets.
    if (file.sampling == Sampling::Rgb) {
        jpeg_set_colorspace(&cinfo, JCS_RGB);
    }
    jpeg_set_quality(&cinfo, file.quality, TRUE);
    if (!grey) {
        const int h = file.sampling == Sampling::Ycc420 || file.sampling == Sampling::Ycc422 ? 2 : 1;
        const int v = file.sampling == Sampling::Ycc420 ? 2 : 1;
        cinfo.comp_info[0].h_samp_factor = h;
        cinfo.comp_info[0].v_samp_factor = v;
        for (int c = 1; c < 3; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    cinfo.restart_interval = static_cast<unsigned int>(file.restartMcus);
    // The first scan covers coefficient 0 alone, which makes libjpeg write a progressive file. It
    // keeps just the pointer, so the vector must live until compression ends.
    cinfo.scan_info = scans.data();
    cinfo.num_scans = int(scans.size());
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = std::size_t(file.width) * std::size_t(channels);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(&pixels[cinfo.next_scanline * stride]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The size is final after jpeg_finish_compress. The buffer comes from malloc and outlives the
    // compressor, hence the copy and the separate free.
    Bytes jpeg(out, out + size);
    std::free(out);
    return jpeg;
}

Eighth LibjpegEighth(const Bytes& jpeg)
{
    jpeg_decompress_struct cinfo{};
    Failure failure{};
    cinfo.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = Exit;
    failure.manager.emit_message = Quiet;
    Eighth eighth;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return {};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    cinfo.out_color_space = JCS_EXT_RGBX;
    cinfo.buffered_image = TRUE;
    // Smoothing would estimate missing AC values from neighbouring DCs, and the reference would no
    // longer show just what the scans hold.
    cinfo.do_block_smoothing = FALSE;
    jpeg_start_decompress(&cinfo);
    for (;;) {
        const int status = jpeg_consume_input(&cinfo);
        bool allDc = true;
        for (int c = 0; c < cinfo.num_components; ++c) {
            allDc = allDc && cinfo.coef_bits[c][0] >= 0;
        }
        // coef_bits is -1 until a component's DC arrives, but changes when a scan starts, so it
        // counts only once the scan is complete. A per-component colour file stops after scan 4:
        // luma DC, luma AC and two chroma DCs.
        if (status == JPEG_REACHED_EOI || status == JPEG_SUSPENDED || (status == JPEG_SCAN_COMPLETED && allDc)) {
            break;
        }
    }
    eighth.scans = cinfo.input_scan_number;
    jpeg_start_output(&cinfo, cinfo.input_scan_number);
    eighth.width = int(cinfo.output_width);
    eighth.height = int(cinfo.output_height);
    const std::size_t stride = std::size_t(eighth.width) * 4;
    eighth.pixels.resize(stride * std::size_t(eighth.height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &eighth.pixels[stride * cinfo.output_scanline];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // Aborting drops the remaining scans; finishing normally would read on to the end of the file.
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return eighth;
}

std::size_t FindMarker(const Bytes& jpeg, std::uint8_t marker)
{
    // The walk starts behind the two-byte start marker, so 0 is free to mean not found. It steps
    // over segments, not entropy-coded data, and so suits markers up to the first scan.
    for (std::size_t i = 2; i + 3 < jpeg.size();) {
        if (jpeg[i] != 0xFF) {
            return 0;
        }
        if (jpeg[i + 1] == marker) {
            return i;
        }
        // The big-endian length counts its own two bytes but not the marker: a length of 16 moves
        // on by 18.
        i += 2 + (std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    }
    return 0;
}

std::size_t FirstScanData(const Bytes& jpeg)
{
    const std::size_t sos = FindMarker(jpeg, 0xDA);
    return sos == 0 ? 0 : sos + 2 + (std::size_t(jpeg[sos + 2]) << 8 | jpeg[sos + 3]);
}

}  // namespace pixmetra::test
