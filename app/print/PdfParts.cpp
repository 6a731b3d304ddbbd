/*
 * Compresses pictures to JPEG in memory and builds a PDF as one growing byte buffer. BeginObject
 * notes the byte offset at which an object starts, Stream wraps data in such an object, and Finish
 * turns the offsets into the cross-reference table. Finish therefore comes last, once the numbers
 * from 1 up have all been begun.
 */
#include "app/print/PdfParts.h"

#include <algorithm>
#include <charconv>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace pixmetra {
namespace {

// Owns libjpeg's state and the malloc'ed output, so both are released on success and failure
// alike. The zeroed cinfo lets the destructor run even when EncodeJpeg was never called.
struct JpegSink {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    unsigned char* data = nullptr;
    unsigned long size = 0;

    ~JpegSink()
    {
        jpeg_destroy_compress(&cinfo);
        std::free(data);
    }
};

// libjpeg requires error_exit not to return, and its default ends the process; this jumps back
// into EncodeJpeg instead.
void OnJpegError(j_common_ptr cinfo)
{
    std::longjmp(static_cast<JpegSink*>(cinfo->client_data)->jump, 1);
}

bool EncodeJpeg(const QImage& image, int quality, JpegSink& sink)
{
    jpeg_compress_struct& cinfo = sink.cinfo;
    cinfo.err = jpeg_std_error(&sink.errors);
    sink.errors.error_exit = OnJpegError;
    cinfo.client_data = &sink;
    if (setjmp(sink.jump) != 0)
        return false;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &sink.data, &sink.size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The defaults halve the chroma resolution, so this must follow jpeg_set_defaults; 1x1 for
    // each component gives 4:4:4.
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are fetched singly because QImage pads them to four bytes: 5 pixels take 15 bytes
        // in a row of 16.
        JSAMPROW row[1] = {const_cast<JSAMPLE*>(image.constScanLine(int(cinfo.next_scanline)))};
        jpeg_write_scanlines(&cinfo, row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

std::string PdfNumber(double value)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string text(buffer, written.ptr);
    // Four decimals are always present, so stripping stops at the point: 12.5000 gives 12.5,
    // 3.0000 gives 3, and -0.0000 ends as 0.
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

QByteArray PdfJpeg(const QImage& image, int quality)
{
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    JpegSink jpeg;
    if (rgb.isNull() || !EncodeJpeg(rgb, quality, jpeg))
        return {};
    return QByteArray(reinterpret_cast<const char*>(jpeg.data), qsizetype(jpeg.size));
}

void PdfFile::BeginObject(int number)
{
    // Grows but never shrinks, so objects may be begun in any order.
    m_offsets.resize(std::size_t(std::max<int>(number, int(m_offsets.size()))));
    m_offsets[std::size_t(number - 1)] = m_out.size();
    Add(std::to_string(number) + " 0 obj\n");
}

void PdfFile::Stream(int number, const std::string& dictionary, const QByteArray& data)
{
    BeginObject(number);
    // Length counts the data alone, not the line break before endstream.
    Add("<<" + dictionary + " /Length " + std::to_string(data.size()) + ">>\nstream\n");
    Add(data);
    Add(std::string("\nendstream\n"));
    EndObject();
}

QByteArray PdfFile::Finish(int root, int info)
{
    const qsizetype xref = m_out.size();
    Add("xref\n0 " + std::to_string(m_offsets.size() + 1) + "\n0000000000 65535 f \n");
    for (const qsizetype offset : m_offsets) {
        char line[32];
        // Each entry must be exactly 20 bytes, line end included, since readers seek by index.
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
        Add(std::string(line));
    }
    Add("trailer\n<</Size " + std::to_string(m_offsets.size() + 1) + " /Root " + std::to_string(root) + " 0 R /Info " +
        std::to_string(info) + " 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    return m_out;
}

}  // namespace pixmetra
