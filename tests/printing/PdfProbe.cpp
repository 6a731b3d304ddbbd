/*
 * Measures PDFs by running poppler's command-line tools and reading what they print or draw. Page
 * size and image list are parsed from text; edges, lines and ink are looked up in a page rendered
 * by RenderPdf. The row and column probes turn mm into a pixel index and share InkSpan or BlackRun
 * through a lambda that reads one pixel, so dpi must be the value the page was rendered with.
 */
#include "tests/printing/PdfProbe.h"

#include "tests/support/CommandRun.h"

#include <QColor>
#include <QImageReader>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <unistd.h>

namespace pixmetra::test {
namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr int kPaperLevel = 240;  // lighter than this on every channel is paper
constexpr int kBlackLevel = 60;

bool Ink(QRgb p)
{
    return qRed(p) < kPaperLevel || qGreen(p) < kPaperLevel || qBlue(p) < kPaperLevel;
}

bool Black(QRgb p)
{
    return qRed(p) < kBlackLevel && qGreen(p) < kBlackLevel && qBlue(p) < kBlackLevel;
}

double Mm(double pixel, int dpi)
{
    return pixel * 25.4 / dpi;
}

int Pixel(double mm, int dpi)
{
    return int(std::lround(mm / 25.4 * dpi));
}

// Takes the outermost ink pixels and ignores gaps between them. The end is the far edge of its
// pixel, so ink in pixel 0 alone spans 0 to 0.042 mm at 600 dpi.
template <typename At>
Span InkSpan(int length, int dpi, At at)
{
    Span span;
    for (int i = 0; i < length; ++i) {
        if (Ink(at(i))) {
            if (span.first < 0)
                span.first = Mm(i, dpi);
            span.last = Mm(i + 1, dpi);
        }
    }
    return span;
}

// Goes from run to run; at equal distance the earlier one stays. Pixels 10 to 13 give (10 + 14) /
// 2 = 12, their true centre, as end lies one past the run. Without black the result is -1.
template <typename At>
double BlackRun(int length, int dpi, double nearMm, At at)
{
    double best = -1.0;
    for (int i = 0; i < length;) {
        if (!Black(at(i))) {
            ++i;
            continue;
        }
        int end = i;
        while (end < length && Black(at(end)))
            ++end;
        const double middle = Mm((i + end) / 2.0, dpi);
        if (best < 0 || std::abs(middle - nearMm) < std::abs(best - nearMm))
            best = middle;
        i = end;
    }
    return best;
}

}  // namespace

PdfPageSize PdfPage(const std::string& pdf)
{
    const CommandRun run = RunCommand("pdfinfo", {pdf});
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        double w = 0, h = 0;
        // A blank in the format matches any run of blanks, so the padding of pdfinfo's columns
        // does not matter.
        if (std::sscanf(line.c_str(), "Page size: %lf x %lf pts", &w, &h) == 2)
            return PdfPageSize{w * kMmPerPoint, h * kMmPerPoint};
    }
    return {};
}

std::vector<PdfImage> PdfImages(const std::string& pdf)
{
    const CommandRun run = RunCommand("pdfimages", {"-list", pdf});
    std::vector<PdfImage> images;
    std::istringstream lines(run.out);
    std::string line;
    // Column titles and a line of dashes come before the images.
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string page, num, type, color, comp, bpc, enc, interp, object, generation;
        PdfImage image;
        fields >> page >> num >> type >> image.width >> image.height >> color >> comp >> bpc >> enc >> interp >>
            object >> generation >> image.xPpi >> image.yPpi;
        // A line with too few columns or a non-number leaves the stream failed and is dropped.
        if (fields)
            images.push_back(image);
    }
    return images;
}

QImage RenderPdf(const std::string& pdf, int dpi)
{
    // With -singlefile the name gets no page number, so the output is exactly prefix.ppm beside
    // the PDF.
    const std::string prefix = pdf + "-render";
    const CommandRun run = RunCommand("pdftoppm", {"-r", std::to_string(dpi), "-singlefile", pdf, prefix});
    if (run.status != 0)
        return {};
    // A4 at 600 dpi is larger than Qt's default limit for one picture.
    QImageReader::setAllocationLimit(0);
    QImage image(QString::fromStdString(prefix + ".ppm"));
    std::remove((prefix + ".ppm").c_str());
    return image.convertToFormat(QImage::Format_RGB32);
}

Span InkAlongRow(const QImage& page, int dpi, double yMm)
{
    const int y = Pixel(yMm, dpi);
    return InkSpan(page.width(), dpi, [&](int x) { return page.pixel(x, y); });
}

Span InkAlongColumn(const QImage& page, int dpi, double xMm)
{
    const int x = Pixel(xMm, dpi);
    return InkSpan(page.height(), dpi, [&](int y) { return page.pixel(x, y); });
}

double BlackLineAlongRow(const QImage& page, int dpi, double yMm, double nearMm)
{
    const int y = Pixel(yMm, dpi);
    return BlackRun(page.width(), dpi, nearMm, [&](int x) { return page.pixel(x, y); });
}

double BlackLineAlongColumn(const QImage& page, int dpi, double xMm, double nearMm)
{
    const int x = Pixel(xMm, dpi);
    return BlackRun(page.height(), dpi, nearMm, [&](int y) { return page.pixel(x, y); });
}

bool AnyInkIn(const QImage& page, int dpi, double leftMm, double topMm, double rightMm, double bottomMm)
{
    // Right and bottom are exclusive and clipped to the page; left and top must not be negative.
    for (int y = Pixel(topMm, dpi); y < Pixel(bottomMm, dpi) && y < page.height(); ++y) {
        for (int x = Pixel(leftMm, dpi); x < Pixel(rightMm, dpi) && x < page.width(); ++x) {
            if (Ink(page.pixel(x, y)))
                return true;
        }
    }
    return false;
}

}  // namespace pixmetra::test
