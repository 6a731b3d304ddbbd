#include "app/print/SheetPdf.h"

#include <QColorSpace>

#include <charconv>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace pixmetra {
namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// A number for PDF: a point as decimal separator whatever the locale.
std::string Num(double value)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string text(buffer, written.ptr);
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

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

void OnJpegError(j_common_ptr cinfo)
{
    std::longjmp(static_cast<JpegSink*>(cinfo->client_data)->jump, 1);
}

// The picture as a baseline JPEG without chroma subsampling.
bool EncodeJpeg(const QImage& image, JpegSink& sink)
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
    jpeg_set_quality(&cinfo, kPdfJpegQuality, TRUE);
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row[1] = {const_cast<JSAMPLE*>(image.constScanLine(int(cinfo.next_scanline)))};
        jpeg_write_scanlines(&cinfo, row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

class PdfFile {
public:
    void Add(const QByteArray& bytes) { m_out += bytes; }
    void Add(const std::string& text) { m_out += QByteArray::fromStdString(text); }
    void BeginObject(int number)
    {
        m_offsets.resize(std::size_t(std::max<int>(number, int(m_offsets.size()))));
        m_offsets[std::size_t(number - 1)] = m_out.size();
        Add(std::to_string(number) + " 0 obj\n");
    }
    void EndObject() { Add(std::string("endobj\n")); }
    void Stream(int number, const std::string& dictionary, const QByteArray& data)
    {
        BeginObject(number);
        Add("<<" + dictionary + " /Length " + std::to_string(data.size()) + ">>\nstream\n");
        Add(data);
        Add(std::string("\nendstream\n"));
        EndObject();
    }
    QByteArray Finish(int root)
    {
        const qsizetype xref = m_out.size();
        Add("xref\n0 " + std::to_string(m_offsets.size() + 1) + "\n0000000000 65535 f \n");
        for (const qsizetype offset : m_offsets) {
            char line[32];
            std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
            Add(std::string(line));
        }
        Add("trailer\n<</Size " + std::to_string(m_offsets.size() + 1) + " /Root " + std::to_string(root) +
            " 0 R /Info 7 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
        return m_out;
    }

private:
    QByteArray m_out;
    std::vector<qsizetype> m_offsets;
};

std::string ContentStream(const SheetPage& sheetPage, const PrintPicture& picture)
{
    const double pageHeight = sheetPage.page.height * kPointsPerMm;
    const MmRect r = sheetPage.PictureOnPage();
    // The image's unit square, row 0 at its top, onto the page's points,
    // whose y grows upwards.
    const PictureTurn t = TurnOfOrientation(picture.orientation);
    const double w = r.width * kPointsPerMm;
    const double h = r.height * kPointsPerMm;
    const double left = r.left * kPointsPerMm;
    const double top = pageHeight - r.top * kPointsPerMm;
    const double a = w * t.ax, b = -h * t.ay, c = -w * t.bx, d = h * t.by;
    const double e = left + w * (t.bx + t.tx), f = top - h * (t.by + t.ty);
    std::string content =
        "q\n" + Num(a) + " " + Num(b) + " " + Num(c) + " " + Num(d) + " " + Num(e) + " " + Num(f) + " cm\n/Im0 Do\nQ\n";
    if (!sheetPage.placement.cropMarks.empty()) {
        content += "0 G " + Num(kCropMarkWidthMm * kPointsPerMm) + " w 0 J\n";
        for (const MmLine& m : sheetPage.placement.cropMarks) {
            content += Num(m.x1 * kPointsPerMm) + " " + Num(pageHeight - m.y1 * kPointsPerMm) + " m " +
                       Num(m.x2 * kPointsPerMm) + " " + Num(pageHeight - m.y2 * kPointsPerMm) + " l S\n";
        }
    }
    return content;
}

}  // namespace

std::string WriteSheetPdf(const std::string& path, const SheetPage& sheetPage, const PrintPicture& picture,
                          PipeTarget pipes)
{
    JpegSink jpeg;
    if (!EncodeJpeg(picture.pixels, jpeg))
        return "Das Bild lässt sich nicht für das PDF verpacken.";
    const QByteArray image(reinterpret_cast<const char*>(jpeg.data), qsizetype(jpeg.size));

    PdfFile pdf;
    pdf.Add(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    pdf.BeginObject(1);
    pdf.Add(std::string("<</Type /Catalog /Pages 2 0 R>>\n"));
    pdf.EndObject();
    pdf.BeginObject(2);
    pdf.Add(std::string("<</Type /Pages /Kids [3 0 R] /Count 1>>\n"));
    pdf.EndObject();
    pdf.BeginObject(3);
    pdf.Add("<</Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(sheetPage.page.width * kPointsPerMm) + " " +
            Num(sheetPage.page.height * kPointsPerMm) + "] /Resources <</XObject <</Im0 4 0 R>>>> /Contents 5 0 R>>\n");
    pdf.EndObject();
    pdf.Stream(4,
               "/Type /XObject /Subtype /Image /Width " + std::to_string(picture.pixels.width()) + " /Height " +
                   std::to_string(picture.pixels.height()) +
                   " /ColorSpace [/ICCBased 6 0 R] /BitsPerComponent 8 /Filter /DCTDecode",
               image);
    pdf.Stream(5, "", QByteArray::fromStdString(ContentStream(sheetPage, picture)));
    pdf.Stream(6, "/N 3 /Alternate /DeviceRGB", QColorSpace(QColorSpace::SRgb).iccProfile());
    pdf.BeginObject(7);
    pdf.Add(std::string("<</Producer (Pixmetra) /Title (Pixmetra)>>\n"));
    pdf.EndObject();

    const QByteArray bytes = pdf.Finish(1);
    return WriteOutputFile(path, bytes.constData(), std::size_t(bytes.size()), pipes);
}

}  // namespace pixmetra
