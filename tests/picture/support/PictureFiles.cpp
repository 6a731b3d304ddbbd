/*
 * Puts test images or raw bytes under a chosen name in one temporary folder and hands back the
 * full path as a std::string. The QTemporaryDir member removes the folder together with the
 * PictureFiles object, so the paths work only while that object lives. A folder or file that
 * cannot be opened or written throws, which ends the test before it reads a missing picture.
 */
#include "tests/picture/support/PictureFiles.h"

#include <QFile>

#include <cstdlib>
#include <stdexcept>

namespace pixmetra::test {

PictureFiles::PictureFiles()
{
    if (!m_dir.isValid()) {
        throw std::runtime_error("no temporary folder");
    }
}

std::string PictureFiles::Save(const QImage& image, const char* format, const QString& name)
{
    const QString path = m_dir.filePath(name);
    if (!image.save(path, format, 95)) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    return path.toStdString();
}

std::string PictureFiles::Write(const QByteArray& bytes, const QString& name)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    return path.toStdString();
}

std::string PictureFiles::PathOf(const QString& name) const
{
    return m_dir.filePath(name).toStdString();
}

QImage TwoColourImage(int width, int height, QColor left, QColor right)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // width / 2 rounds down: at width 5, columns 0 and 1 are left and 2 to 4 right.
            line[x] = (x < width / 2 ? left : right).rgb();
        }
    }
    return image;
}

bool Near(QRgb actual, QColor expected, int tolerance)
{
    // Alpha is not compared.
    return std::abs(qRed(actual) - expected.red()) <= tolerance &&
           std::abs(qGreen(actual) - expected.green()) <= tolerance &&
           std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

}  // namespace pixmetra::test
