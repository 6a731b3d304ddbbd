/*
 * Builds a seven-object, one-page PDF in memory and hands the finished bytes to WriteOutputFile.
 * The picture becomes a JPEG image object, and a content stream places it and draws the crop
 * marks. Objects refer to each other by fixed numbers, so renumbering one means changing its
 * references too.
 */
#include "app/print/SheetPdf.h"

#include "app/print/PdfParts.h"

#include <QColorSpace>

namespace pixmetra {
namespace {

// PDF puts the image's row 0 at v = 1, so the turn's y is replaced by 1 - v, which flips the signs
// of c and d's terms and moves bx and by into e and f. Unturned (ax = by = 1, the rest 0) this
// gives a = w, d = h, e = left, f = top - h, the lower left corner.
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
    std::string content = "q\n" + PdfNumber(a) + " " + PdfNumber(b) + " " + PdfNumber(c) + " " + PdfNumber(d) + " " +
                          PdfNumber(e) + " " + PdfNumber(f) + " cm\n/Im0 Do\nQ\n";
    // Drawn after Q, so the picture's matrix no longer applies and coordinates are plain points;
    // butt caps (0 J) end each mark exactly at its endpoints.
    if (!sheetPage.placement.cropMarks.empty()) {
        content += "0 G " + PdfNumber(kCropMarkWidthMm * kPointsPerMm) + " w 0 J\n";
        for (const MmLine& m : sheetPage.placement.cropMarks) {
            content += PdfNumber(m.x1 * kPointsPerMm) + " " + PdfNumber(pageHeight - m.y1 * kPointsPerMm) + " m " +
                       PdfNumber(m.x2 * kPointsPerMm) + " " + PdfNumber(pageHeight - m.y2 * kPointsPerMm) + " l S\n";
        }
    }
    return content;
}

}  // namespace

std::string WriteSheetPdf(const std::string& path, const SheetPage& sheetPage, const PrintPicture& picture,
                          PipeTarget pipes)
{
    // Encoded first, so a failure here leaves the output path untouched.
    const QByteArray image = PdfJpeg(picture.pixels, kPdfJpegQuality);
    if (image.isEmpty())
        return "Das Bild lässt sich nicht für das PDF verpacken.";

    PdfFile pdf;
    // The comment's bytes above 127 mark the file as binary for transfer tools.
    pdf.Add(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    pdf.BeginObject(1);
    pdf.Add(std::string("<</Type /Catalog /Pages 2 0 R>>\n"));
    pdf.EndObject();
    pdf.BeginObject(2);
    pdf.Add(std::string("<</Type /Pages /Kids [3 0 R] /Count 1>>\n"));
    pdf.EndObject();
    pdf.BeginObject(3);
    // A 210 mm width becomes 595.2756 points.
    pdf.Add("<</Type /Page /Parent 2 0 R /MediaBox [0 0 " + PdfNumber(sheetPage.page.width * kPointsPerMm) + " " +
            PdfNumber(sheetPage.page.height * kPointsPerMm) +
            "] /Resources <</XObject <</Im0 4 0 R>>>> /Contents 5 0 R>>\n");
    pdf.EndObject();
    // The JPEG goes in undecoded through DCTDecode, so Width and Height must be those of the
    // pixels it was encoded from.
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

    const QByteArray bytes = pdf.Finish(1, 7);
    return WriteOutputFile(path, bytes.constData(), std::size_t(bytes.size()), pipes);
}

}  // namespace pixmetra
