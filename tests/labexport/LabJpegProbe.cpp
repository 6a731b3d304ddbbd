/*
 * Decodes a JPEG with libjpeg from header to last row and collects what it finds on the way.
 * libjpeg reports fatal errors through a callback that must not return, so OnError jumps back into
 * ReadJpegFacts, which then returns the facts gathered so far with read set to false. Everything
 * that needs releasing sits in one Probe on the heap, whose destructor runs on either way out.
 */
#include "tests/labexport/LabJpegProbe.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace pixmetra::test {
namespace {

struct ProbeError {
    // Must stay the first member: the callbacks get a pointer to the manager and cast it to the
    // whole ProbeError.
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    bool warned = false;
};

void OnError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ProbeError*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level)
{
    // Level -1 marks damaged data that libjpeg patches over; levels from 0 up are only trace
    // messages.
    if (level < 0)
        reinterpret_cast<ProbeError*>(cinfo->err)->warned = true;
}

// What a longjmp must find intact lives outside the reading frame.
struct Probe {
    jpeg_decompress_struct cinfo{};
    ProbeError error;
    std::FILE* file = nullptr;
    bool created = false;
    std::vector<JSAMPLE> row;
    JpegFacts facts;

    ~Probe()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
        if (file != nullptr)
            std::fclose(file);
    }
};

}  // namespace

JpegFacts ReadJpegFacts(const std::string& path)
{
    auto probe = std::make_unique<Probe>();
    JpegFacts& facts = probe->facts;
    probe->file = std::fopen(path.c_str(), "rb");
    if (probe->file == nullptr)
        return facts;
    jpeg_decompress_struct& cinfo = probe->cinfo;
    // Set before the decompressor is created, because creating it can already report an error.
    cinfo.err = jpeg_std_error(&probe->error.manager);
    probe->error.manager.error_exit = OnError;
    probe->error.manager.emit_message = OnMessage;
    // Nothing after this point may own memory outside *probe.
    if (setjmp(probe->error.jump) != 0) {
        facts.read = false;
        return facts;
    }
    jpeg_create_decompress(&cinfo);
    probe->created = true;
    jpeg_stdio_src(&cinfo, probe->file);
    // Markers have to be asked for before the header is read, or libjpeg drops them. APP1 carries
    // EXIF and APP2 the colour profile.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    facts.width = int(cinfo.image_width);
    facts.height = int(cinfo.image_height);
    if (cinfo.saw_JFIF_marker) {
        facts.densityUnit = cinfo.density_unit;
        facts.xDensity = cinfo.X_density;
        facts.yDensity = cinfo.Y_density;
    }
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 4 && std::memcmp(marker->data, "Exif", 4) == 0)
            facts.hasExif = true;
    }
    JOCTET* icc = nullptr;
    unsigned int iccLength = 0;
    if (jpeg_read_icc_profile(&cinfo, &icc, &iccLength)) {
        facts.icc = QByteArray(reinterpret_cast<const char*>(icc), int(iccLength));
        // libjpeg allocates the joined profile with malloc and leaves freeing it to the caller.
        std::free(icc);
    }
    for (int c = 0; c < cinfo.num_components; ++c) {
        facts.samplingFactors.push_back(cinfo.comp_info[c].h_samp_factor);
        facts.samplingFactors.push_back(cinfo.comp_info[c].v_samp_factor);
    }
    if (cinfo.quant_tbl_ptrs[0] != nullptr)
        facts.lumaDcQuant = cinfo.quant_tbl_ptrs[0]->quantval[0];
    jpeg_start_decompress(&cinfo);
    // The output size is known only once decompression has started.
    probe->row.resize(std::size_t(cinfo.output_width) * std::size_t(cinfo.output_components));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {probe->row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    facts.read = !probe->error.warned;
    return facts;
}

}  // namespace pixmetra::test
