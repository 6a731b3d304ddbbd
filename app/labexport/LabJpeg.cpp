#include "app/labexport/LabJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <lcms2.h>
#include <memory>

namespace pixmetra {
namespace {

struct JpegError {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

void OnJpegError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// The state a longjmp must find intact lives outside the encoding frame.
struct JpegEncode {
    jpeg_compress_struct cinfo{};
    JpegError error;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool created = false;

    ~JpegEncode()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

}  // namespace

QByteArray SrgbProfileBytes()
{
    // lcms2 stamps a profile with the time it was made; a fixed stamp makes a
    // file written again from the same picture the same bytes.
    static const QByteArray made = [] {
        const std::unique_ptr<void, decltype(&cmsCloseProfile)> profile(cmsCreate_sRGBProfile(), cmsCloseProfile);
        cmsUInt32Number size = 0;
        if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size) || size < 128)
            return QByteArray();
        QByteArray bytes(int(size), '\0');
        if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size))
            return QByteArray();
        // The header's date and time: six big-endian 16-bit fields from byte 24.
        const unsigned char stamp[12] = {0x07, 0xD0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};  // 2000-01-01 00:00:00
        std::memcpy(bytes.data() + 24, stamp, sizeof stamp);
        return bytes;
    }();
    return made;
}

QByteArray EncodeLabJpeg(const QImage& pixels, int dpi)
{
    const QImage rgb =
        pixels.format() == QImage::Format_RGB888 ? pixels : pixels.convertToFormat(QImage::Format_RGB888);
    const QByteArray profile = SrgbProfileBytes();
    if (rgb.isNull() || profile.isEmpty() || dpi <= 0 || dpi > 65535)
        return {};
    auto state = std::make_unique<JpegEncode>();
    jpeg_compress_struct& cinfo = state->cinfo;
    cinfo.err = jpeg_std_error(&state->error.manager);
    state->error.manager.error_exit = OnJpegError;
    // Nothing after this point may own memory outside *state.
    if (setjmp(state->error.jump) != 0)
        return {};
    jpeg_create_compress(&cinfo);
    state->created = true;
    jpeg_mem_dest(&cinfo, &state->buffer, &state->size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kLabJpegQuality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.optimize_coding = TRUE;
    // 4:4:4: a lab print shows the colour edges that halved chroma blurs.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;  // dots per inch
    cinfo.X_density = UINT16(dpi);
    cinfo.Y_density = UINT16(dpi);
    jpeg_start_compress(&cinfo, TRUE);
    jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(profile.constData()), unsigned(profile.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row[1] = {const_cast<JSAMPLE*>(rgb.constScanLine(int(cinfo.next_scanline)))};
        jpeg_write_scanlines(&cinfo, row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return QByteArray(reinterpret_cast<const char*>(state->buffer), qsizetype(state->size));
}

}  // namespace pixmetra
