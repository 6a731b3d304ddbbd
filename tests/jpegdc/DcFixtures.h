// Progressive JPEGs written by libjpeg with the scan script a test asks
// for, and libjpeg's own 1/8 picture of them from the scans that first hold
// every component's DC.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixmetra::test {

using Bytes = std::vector<std::uint8_t>;

enum class Sampling { Grey, Ycc444, Ycc420, Ycc422, Rgb };

// How the DC of the components is sent.
enum class DcScript {
    Interleaved,   // one scan of all components, then the AC bands
    PerComponent,  // a scan each, luma's AC bands between luma's and chroma's
    RefinedFirst,  // luma's DC sent in two steps before chroma's
};

struct DcFile {
    Sampling sampling = Sampling::Ycc420;
    DcScript script = DcScript::Interleaved;
    int width = 203;
    int height = 149;
    int shift = 0;        // Al of the first DC scans
    int restartMcus = 0;  // restart interval in MCUs; 0: none
    int quality = 90;

    // Rows of a table name what they change.
    static DcFile Of(Sampling sampling)
    {
        DcFile file;
        file.sampling = sampling;
        return file;
    }
    DcFile Script(DcScript value) const { return With(&DcFile::script, value); }
    DcFile Size(int w, int h) const { return With(&DcFile::width, w).With(&DcFile::height, h); }
    DcFile Shift(int value) const { return With(&DcFile::shift, value); }
    DcFile Restarts(int mcus) const { return With(&DcFile::restartMcus, mcus); }
    DcFile Quality(int value) const { return With(&DcFile::quality, value); }

private:
    template <typename T>
    DcFile With(T DcFile::*field, T value) const
    {
        DcFile file = *this;
        file.*field = value;
        return file;
    }
};

Bytes WriteDcFile(const DcFile& file);

// libjpeg's 1/8 picture, four bytes a pixel (R, G, B, 255), from the scans
// up to the first after which every component has its DC; the count of
// scans read. Empty when libjpeg fails.
struct Eighth {
    int width = 0;
    int height = 0;
    int scans = 0;
    Bytes pixels;
};
Eighth LibjpegEighth(const Bytes& jpeg);

// The position of the first byte of the first scan's entropy-coded data.
std::size_t FirstScanData(const Bytes& jpeg);

// The position of the first marker of the given kind, or 0.
std::size_t FindMarker(const Bytes& jpeg, std::uint8_t marker);

}  // namespace pixmetra::test
