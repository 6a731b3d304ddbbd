// Picture files written by the tests into a temporary folder.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <string>

namespace pixmetra::test {

class PictureFiles {
public:
    PictureFiles();

    // Writes image in the given Qt format ("BMP", "JPEG", "PNG") and returns its path.
    std::string Save(const QImage& image, const char* format, const QString& name);
    std::string Write(const QByteArray& bytes, const QString& name);
    std::string PathOf(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// Left half one colour, right half another: shows whether a draw kept the
// whole picture and its orientation.
QImage TwoColourImage(int width, int height, QColor left, QColor right);

// True when the colours differ by at most tolerance in each channel.
bool Near(QRgb actual, QColor expected, int tolerance);

}  // namespace pixmetra::test
