// What the tests read back from a PDF with poppler's tools: the page size,
// the images with their pixels and ppi, and the page rendered to pixels.
#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace pixmetra::test {

struct PdfPageSize {
    double widthMm = 0.0;
    double heightMm = 0.0;
};

struct PdfImage {
    int width = 0;
    int height = 0;
    int xPpi = 0;
    int yPpi = 0;
};

// Page 1 of the PDF, from pdfinfo; zero sizes when it cannot be read.
PdfPageSize PdfPage(const std::string& pdf);
std::vector<PdfImage> PdfImages(const std::string& pdf);
// Page 1 rendered with pdftoppm.
QImage RenderPdf(const std::string& pdf, int dpi);

// Edges and lines on a render, in mm from the page's corner. A pixel counts
// as ink when it is darker than the paper by a clear margin.
struct Span {
    double first = -1.0;  // mm; -1 when the row or column has no ink
    double last = -1.0;
};
Span InkAlongRow(const QImage& page, int dpi, double yMm);
Span InkAlongColumn(const QImage& page, int dpi, double xMm);
// The middle of the black run nearest to nearMm along a row or a column.
double BlackLineAlongRow(const QImage& page, int dpi, double yMm, double nearMm);
double BlackLineAlongColumn(const QImage& page, int dpi, double xMm, double nearMm);
bool AnyInkIn(const QImage& page, int dpi, double leftMm, double topMm, double rightMm, double bottomMm);

}  // namespace pixmetra::test
