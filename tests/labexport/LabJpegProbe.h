// What the lab export tests read back from a written JPEG with libjpeg: its
// size, stored resolution, embedded profile, sampling, quantisation and
// whether it carries EXIF, and whether it decodes to its last row.
#pragma once

#include <QByteArray>

#include <string>
#include <vector>

namespace pixmetra::test {

struct JpegFacts {
    bool read = false;  // the whole file decoded without a warning
    int width = 0;
    int height = 0;
    int densityUnit = -1;  // 1: dots per inch
    int xDensity = 0;
    int yDensity = 0;
    QByteArray icc;
    std::vector<int> samplingFactors;  // h, v for each component
    int lumaDcQuant = 0;
    bool hasExif = false;
};

JpegFacts ReadJpegFacts(const std::string& path);

}  // namespace pixmetra::test
