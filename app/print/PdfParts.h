// The pieces every PDF Pixmetra writes is made of: numbers written without
// the locale, pictures as baseline JPEGs without chroma subsampling, and a
// file of numbered objects with its cross-reference table.
#pragma once

#include <QByteArray>
#include <QImage>

#include <string>
#include <vector>

namespace pixmetra {

inline constexpr double kPointsPerMm = 72.0 / 25.4;

// A number for PDF: a point as decimal separator whatever the locale.
std::string PdfNumber(double value);

// RGB888 pixels as a JPEG of that quality, 4:4:4; empty on failure.
QByteArray PdfJpeg(const QImage& image, int quality);

class PdfFile {
public:
    void Add(const QByteArray& bytes) { m_out += bytes; }
    void Add(const std::string& text) { m_out += QByteArray::fromStdString(text); }
    void BeginObject(int number);
    void EndObject() { Add(std::string("endobj\n")); }
    void Stream(int number, const std::string& dictionary, const QByteArray& data);
    // The cross-reference table and trailer; info is the number of the
    // document's information object.
    QByteArray Finish(int root, int info);

private:
    QByteArray m_out;
    std::vector<qsizetype> m_offsets;
};

}  // namespace pixmetra
