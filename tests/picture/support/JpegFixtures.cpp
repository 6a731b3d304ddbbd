/*
 * Encodes small pictures with libjpeg and then alters the finished bytes, to get files that an
 * encoder would not write. The encoders prepare tightly packed samples and hand them to Encode.
 * The altering functions either insert segments right after the start marker or use Segments to
 * find a header or scan to change, cut or repeat. They throw when the segment they need is absent,
 * and the pixel data is not coded anew, so a changed header may promise something other than what
 * follows it.
 */
#include "tests/picture/support/JpegFixtures.h"

#include <algorithm>
#include <cstdlib>
#include <jpeglib.h>
#include <stdexcept>
#include <vector>

namespace pixmetra::test {
namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kSof0 = 0xC0;
constexpr unsigned char kSof1 = 0xC1;
constexpr unsigned char kSof2 = 0xC2;
constexpr unsigned char kSof3 = 0xC3;
constexpr unsigned char kDht = 0xC4;
constexpr unsigned char kSos = 0xDA;
constexpr unsigned char kEoi = 0xD9;
constexpr unsigned char kApp1 = 0xE1;
constexpr int kSoiLength = 2;

// A fixture that cannot be encoded is a broken test; no exception may
// cross libjpeg's C frames.
[[noreturn]] void Abort(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::abort();
}

unsigned char At(const QByteArray& bytes, int i)
{
    return static_cast<unsigned char>(bytes.at(i));
}

// marker is the position of the 0xFF byte. The length counts its own two bytes but not the
// marker's two.
int SegmentLength(const QByteArray& jpeg, int marker)
{
    return At(jpeg, marker + 2) << 8 | At(jpeg, marker + 3);
}

// One marker segment or, for a scan, the header with its entropy data.
struct Segment {
    unsigned char type = 0;
    int start = 0;
    int end = 0;
};

// Starts behind the two bytes of the start marker and hops from segment to segment by their
// lengths. The list leaves out the end marker, and the walk also stops where no marker stands or
// fewer than four bytes remain.
std::vector<Segment> Segments(const QByteArray& jpeg)
{
    std::vector<Segment> segments;
    int pos = 2;
    while (pos + 4 <= jpeg.size() && At(jpeg, pos) == kMarker) {
        Segment s{At(jpeg, pos + 1), pos, 0};
        if (s.type == kEoi) {
            break;
        }
        s.end = pos + 2 + SegmentLength(jpeg, pos);
        if (s.type == kSos) {
            // Entropy data runs to the next marker that is not a stuffed
            // zero or a restart marker.
            while (s.end + 1 < jpeg.size() && !(At(jpeg, s.end) == kMarker && At(jpeg, s.end + 1) != 0 &&
                                                (At(jpeg, s.end + 1) < 0xD0 || At(jpeg, s.end + 1) > 0xD7))) {
                ++s.end;
            }
        }
        segments.push_back(s);
        pos = s.end;
    }
    return segments;
}

// How a CMYK file is stored.
enum class CmykStore { Adobe, Plain, Ycck };

// pixels holds width * height * components bytes without row padding. For CMYK, libjpeg's defaults
// write the samples as they come plus an Adobe marker; Plain leaves that marker out, and Ycck has
// libjpeg convert the first three channels. restartRows of 0 means no restart markers.
QByteArray Encode(int width, int height, int components, J_COLOR_SPACE space, JpegKind kind,
                  const std::vector<unsigned char>& pixels, CmykStore store = CmykStore::Adobe, int restartRows = 0)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    errors.error_exit = Abort;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (space == JCS_CMYK && store == CmykStore::Ycck) {
        jpeg_set_colorspace(&cinfo, JCS_YCCK);
    } else if (space == JCS_CMYK && store == CmykStore::Plain) {
        cinfo.write_Adobe_marker = FALSE;
    }
    // Has to come after the colour space is settled, because libjpeg picks its list of scans by
    // it.
    if (kind == JpegKind::Progressive) {
        jpeg_simple_progression(&cinfo);
    }
    cinfo.restart_in_rows = restartRows;
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = std::size_t(width) * components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // out and size are final only after jpeg_finish_compress. libjpeg allocated the buffer with
    // malloc, so it is copied and then freed here.
    QByteArray jpeg(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    std::free(out);
    return jpeg;
}

}  // namespace

QByteArray EncodeJpeg(const QImage& image, JpegKind kind, int restartRows)
{
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const QImage source = grey ? image : image.convertToFormat(QImage::Format_RGB888);
    const int components = grey ? 1 : 3;
    std::vector<unsigned char> pixels(std::size_t(source.width()) * source.height() * components);
    // QImage pads its rows to 4 bytes, so rows are copied one by one: 5 RGB pixels use 15 bytes of
    // a 16-byte row.
    for (int y = 0; y < source.height(); ++y) {
        std::copy_n(source.constScanLine(y), std::size_t(source.width()) * components,
                    pixels.begin() + std::ptrdiff_t(y) * source.width() * components);
    }
    return Encode(source.width(), source.height(), components, grey ? JCS_GRAYSCALE : JCS_RGB, kind, pixels,
                  CmykStore::Adobe, restartRows);
}

QByteArray EncodeCmykJpeg(int width, int height, const unsigned char inks[4])
{
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>(255 - inks[i % 4]);  // Adobe stores inks inverted
    }
    return Encode(width, height, 4, JCS_CMYK, JpegKind::Baseline, pixels);
}

QByteArray EncodePlainCmykJpeg(int width, int height, const unsigned char inks[4])
{
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = inks[i % 4];
    }
    return Encode(width, height, 4, JCS_CMYK, JpegKind::Baseline, pixels, CmykStore::Plain);
}

// The inks are inverted as in EncodeCmykJpeg; the change to YCCK happens inside libjpeg.
QByteArray EncodeYcckJpeg(int width, int height, const unsigned char inks[4])
{
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>(255 - inks[i % 4]);
    }
    return Encode(width, height, 4, JCS_CMYK, JpegKind::Baseline, pixels, CmykStore::Ycck);
}

QByteArray WithIccProfile(const QByteArray& jpeg, const QByteArray& icc)
{
    // "ICC_PROFILE\0", then the segment's number and the count, from 1.
    constexpr int kIdLength = 14;
    // A length field holds at most 65535 and counts its own 2 bytes, which leaves 65519 for data.
    // A profile of 70000 bytes thus takes two segments, of 65519 and 4481 bytes; an empty one
    // still gets one segment. Number and count are single bytes, so 255 segments are the limit.
    constexpr int kMaxData = 65533 - kIdLength;
    const int count = std::max(1, int((icc.size() + kMaxData - 1) / kMaxData));
    QByteArray segments;
    for (int i = 0; i < count; ++i) {
        const QByteArray part = icc.mid(qsizetype(i) * kMaxData, kMaxData);
        const int length = 2 + kIdLength + int(part.size());
        segments += char(kMarker);
        segments += char(0xE2);
        segments += char(length >> 8);
        segments += char(length & 0xFF);
        segments += QByteArray("ICC_PROFILE", 12);
        segments += char(i + 1);
        segments += char(count);
        segments += part;
    }
    return jpeg.left(kSoiLength) + segments + jpeg.mid(kSoiLength);
}

namespace {

// Changes the marker's type byte and, behind the two length bytes, the sample precision. Only a
// baseline file has the marker looked for; a progressive one throws.
QByteArray WithFrameMarker(QByteArray jpeg, unsigned char marker, int precision)
{
    for (const Segment& s : Segments(jpeg)) {
        if (s.type == kSof0) {
            jpeg[s.start + 1] = char(marker);
            jpeg[s.start + 4] = char(precision);
            return jpeg;
        }
    }
    throw std::runtime_error("no baseline frame header");
}

}  // namespace

// Only the header claims 12 bits: the tables and entropy data remain those of the 8-bit file.
QByteArray AsTwelveBitJpeg(QByteArray jpeg)
{
    return WithFrameMarker(std::move(jpeg), kSof1, 12);
}

QByteArray AsLosslessJpeg(QByteArray jpeg)
{
    return WithFrameMarker(std::move(jpeg), kSof3, 8);
}

QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation)
{
    // "Exif\0\0", TIFF header "MM" 42 with IFD0 at offset 8, one entry:
    // tag 0x0112, type SHORT, count 1, the value in the first two bytes of
    // its field; then no next IFD.
    const unsigned char payload[] = {
        'E',  'x',  'i', 'f', 0, 0,                                                          //
        'M',  'M',  0,   42,  0, 0, 0, 8,                                                    //
        0,    1,                                                                             //
        0x01, 0x12, 0,   3,   0, 0, 0, 1, 0, static_cast<unsigned char>(orientation), 0, 0,  //
        0,    0,    0,   0,
    };
    // The payload has 6 + 8 + 2 + 12 + 4 = 32 bytes, so the length field says 34.
    const int length = int(sizeof payload) + 2;
    QByteArray segment;
    segment += char(kMarker);
    segment += char(kApp1);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += QByteArray(reinterpret_cast<const char*>(payload), int(sizeof payload));
    return jpeg.left(kSoiLength) + segment + jpeg.mid(kSoiLength);
}

// Only the stated size changes; the coded data still covers the old one. Each side is stored in 16
// bits: 65500 becomes FF DC.
QByteArray WithJpegSize(QByteArray jpeg, int width, int height)
{
    for (const Segment& s : Segments(jpeg)) {
        if (s.type == kSof0 || s.type == kSof2) {
            // Length (2), precision (1), then height and width, big-endian.
            jpeg[s.start + 5] = char(height >> 8);
            jpeg[s.start + 6] = char(height & 0xFF);
            jpeg[s.start + 7] = char(width >> 8);
            jpeg[s.start + 8] = char(width & 0xFF);
            return jpeg;
        }
    }
    throw std::runtime_error("no frame header");
}

QByteArray JpegHeaderOnly(const QByteArray& jpeg)
{
    for (const Segment& s : Segments(jpeg)) {
        if (s.type == kSos) {
            // The end stored for a scan includes its entropy data, so the end of the bare header
            // is worked out anew from its length. No end marker is added.
            return jpeg.left(s.start + 2 + SegmentLength(jpeg, s.start));
        }
    }
    throw std::runtime_error("no scan");
}

// Keeps the file up to the end of its second scan, repeats that scan and drops the later ones.
// With scans = 5 the loop adds three copies to the two scans already there; values of 2 or less
// leave two.
QByteArray WithRepeatedScan(const QByteArray& progressive, int scans)
{
    const std::vector<Segment> segments = Segments(progressive);
    std::vector<std::size_t> scanIndex;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].type == kSos) {
            scanIndex.push_back(i);
        }
    }
    if (scanIndex.size() < 2) {
        throw std::runtime_error("not progressive");
    }
    // The second scan and the Huffman tables written just before it.
    std::size_t first = scanIndex[1];
    // The tables are repeated along with the scan. The bound keeps the walk from going back into
    // the first scan.
    while (first > scanIndex[0] + 1 && segments[first - 1].type == kDht) {
        --first;
    }
    const QByteArray repeat =
        progressive.mid(segments[first].start, segments[scanIndex[1]].end - segments[first].start);
    QByteArray out = progressive.left(segments[scanIndex[1]].end);
    for (int i = 2; i < scans; ++i) {
        out += repeat;
    }
    out += char(kMarker);
    out += char(kEoi);
    return out;
}

QImage FlatGrey(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(128);
    return image;
}

// A few hundred pixels would be no test of size: here one 8 x 8 block is coded and the header then
// asks for 65500 x 65500, over four thousand million pixels.
QByteArray HugeProgressiveJpeg()
{
    return WithJpegSize(EncodeJpeg(FlatGrey(8, 8), JpegKind::Progressive), 65500, 65500);
}

QByteArray ManyScansJpeg(int width, int height, int scans)
{
    return WithRepeatedScan(EncodeJpeg(FlatGrey(width, height), JpegKind::Progressive), scans);
}

QByteArray HugeBaselineHeaderJpeg()
{
    return JpegHeaderOnly(WithJpegSize(EncodeJpeg(FlatGrey(8, 8), JpegKind::Baseline), 65500, 65500));
}

}  // namespace pixmetra::test
