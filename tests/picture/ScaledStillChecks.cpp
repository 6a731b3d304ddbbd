#include "tests/picture/ScaledStillChecks.h"

#include "picture/shrink/BoxShrink.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pixmetra::test {

std::unique_ptr<PictureFile> OpenPicture(const std::string& path)
{
    LoadResult why;
    return PictureFile::Open(QByteArray::fromStdString(path), &why);
}

QImage BoxShrunk(const QImage& image, int factor)
{
    const QImage in = image.convertToFormat(QImage::Format_ARGB32);
    BoxShrink shrink(in.width(), in.height(), factor);
    QImage out(shrink.OutWidth(), shrink.OutHeight(), QImage::Format_ARGB32);
    const auto deliver = [&out](int y, const std::uint8_t* pixels) {
        std::memcpy(out.scanLine(y), pixels, std::size_t(out.width()) * 4);
    };
    for (int y = 0; y < in.height(); ++y) {
        shrink.AddRow(y, in.constScanLine(y), deliver);
    }
    shrink.Finish(deliver);
    return out;
}

int LargestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) {
        return 256;
    }
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
        }
    }
    return largest;
}

QSize CoverForFactor(QSize size, int factor)
{
    return QSize(size.width() / factor, size.height() / factor);
}

}  // namespace pixmetra::test
