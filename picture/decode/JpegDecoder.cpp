#include "picture/decode/JpegDecoder.h"

#include "picture/decode/LoadCancel.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/PictureLimits.h"
#include "picture/decode/UprightPixels.h"
#include "picture/header/ExifOrientation.h"
#include "picture/header/FormatSignatures.h"
#include "picture/header/JpegScanWalk.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <vector>

namespace pixmetra {
namespace {

// Everything libjpeg's callbacks reach, kept outside the frame that calls
// setjmp, so that nothing there changes between setjmp and a longjmp.
struct DecodeState {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    JpegFailure failure = JpegFailure::None;
    int lastScan = 0;
    std::int64_t blocks = 0;  // of all components: one pass over the picture
    std::int64_t blockVisits = 0;
    std::function<QSize(QSize)> coverFor;
    const std::atomic<bool>* cancel = nullptr;
    // A file read in chunks, when the data is not in memory.
    jpeg_source_mgr source{};
    const PictureFile* file = nullptr;
    std::uint64_t filePos = 0;
    std::vector<JOCTET> input;
    JpegDecode result;
    std::vector<JSAMPLE> row;      // one CMYK row, converted to RGB32 after
    std::vector<QRgb> storedRows;  // RGB32 rows before they are turned upright
};

// Rows turned upright together: a quarter turn writes each stored column as
// an upright row, so a batch writes runs of neighbouring pixels, not single ones.
constexpr int kTurnedRows = 16;

DecodeState& StateOf(j_common_ptr cinfo)
{
    return *static_cast<DecodeState*>(cinfo->client_data);
}

[[noreturn]] void Fail(DecodeState& state, JpegFailure failure)
{
    if (state.failure == JpegFailure::None) {
        state.failure = failure;
    }
    std::longjmp(state.jump, 1);
}

void OnError(j_common_ptr cinfo)
{
    const int code = cinfo->err->msg_code;
    const bool memory = code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE || code == JERR_TFILE_CREATE;
    Fail(StateOf(cinfo), memory ? JpegFailure::TooLarge : JpegFailure::Corrupt);
}

// Data that runs out before the last row of blocks ends the decode: the
// decoder would fill the rest with grey and call it a picture. Running out in
// the last row is what a file without its end marker does. Other warnings
// (extra bytes, odd markers) are left as the decoder takes them.
void OnMessage(j_common_ptr common, int level)
{
    if (level >= 0) {
        return;
    }
    const jpeg_decompress_struct& cinfo = StateOf(common).cinfo;
    const int code = common->err->msg_code;
    const bool rowsLeft = cinfo.total_iMCU_rows > 0 && cinfo.input_iMCU_row + 1 < cinfo.total_iMCU_rows;
    if ((code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) && rowsLeft) {
        Fail(StateOf(common), JpegFailure::MissingData);
    }
}

void Silent(j_common_ptr)
{
}

std::int64_t BlocksOf(const jpeg_component_info& component)
{
    return std::int64_t{component.width_in_blocks} * component.height_in_blocks;
}

// The budget on scans: after scan number `scan`, which walks scanBlocks
// blocks, all scans together have walked visits blocks of a picture of
// pictureBlocks.
JpegFailure ScanBudget(int scan, std::int64_t& visits, std::int64_t scanBlocks, std::int64_t pictureBlocks)
{
    if (scan > kMaxJpegScans) {
        return JpegFailure::TooManyScans;
    }
    visits += scanBlocks;
    const bool tooOften = visits > kFreeJpegBlockVisits && visits > pictureBlocks * kMaxJpegPasses;
    return tooOften || visits > kMaxJpegBlockVisits ? JpegFailure::TooMuchWork : JpegFailure::None;
}

// Called by the decoder before each row of blocks it reads: counts the scans
// and the blocks each one walks.
void OnProgress(j_common_ptr common)
{
    DecodeState& state = StateOf(common);
    if (LoadCancelled(state.cancel)) {
        Fail(state, JpegFailure::Cancelled);
    }
    const jpeg_decompress_struct& cinfo = state.cinfo;
    if (cinfo.input_scan_number == state.lastScan) {
        return;
    }
    state.lastScan = cinfo.input_scan_number;
    std::int64_t scanBlocks = 0;
    for (int i = 0; i < cinfo.comps_in_scan; ++i) {
        scanBlocks += BlocksOf(*cinfo.cur_comp_info[i]);
    }
    const JpegFailure failure = ScanBudget(state.lastScan, state.blockVisits, scanBlocks, state.blocks);
    if (failure != JpegFailure::None) {
        Fail(state, failure);
    }
}

// A chunk a read: a few system calls for a photo, and little memory.
constexpr std::size_t kFileChunkBytes = 64 * 1024;

// The two bytes of an end marker, which libjpeg's own sources put where
// the data runs out.
constexpr JOCTET kFakeEnd[] = {0xFF, JPEG_EOI};

void InitFileSource(j_decompress_ptr)
{
}

boolean FillFromFile(j_decompress_ptr cinfo)
{
    DecodeState& state = StateOf(reinterpret_cast<j_common_ptr>(cinfo));
    const long long n = state.file->ReadAt(state.filePos, state.input.data(), state.input.size());
    if (n <= 0) {
        // The end, or a read that failed: the data runs out here.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        state.source.next_input_byte = kFakeEnd;
        state.source.bytes_in_buffer = sizeof kFakeEnd;
        return TRUE;
    }
    state.filePos += static_cast<std::uint64_t>(n);
    state.source.next_input_byte = state.input.data();
    state.source.bytes_in_buffer = static_cast<std::size_t>(n);
    return TRUE;
}

// Skipped segments are passed over by moving the read position.
void SkipInFile(j_decompress_ptr cinfo, long count)
{
    if (count <= 0) {
        return;
    }
    DecodeState& state = StateOf(reinterpret_cast<j_common_ptr>(cinfo));
    const auto skip = static_cast<std::size_t>(count);
    if (skip <= state.source.bytes_in_buffer) {
        state.source.next_input_byte += skip;
        state.source.bytes_in_buffer -= skip;
        return;
    }
    state.filePos += skip - state.source.bytes_in_buffer;
    state.source.next_input_byte = nullptr;
    state.source.bytes_in_buffer = 0;
}

void TermFileSource(j_decompress_ptr)
{
}

void AttachFileSource(DecodeState& state)
{
    state.input.resize(kFileChunkBytes);
    state.source.init_source = InitFileSource;
    state.source.fill_input_buffer = FillFromFile;
    state.source.skip_input_data = SkipInFile;
    state.source.resync_to_restart = jpeg_resync_to_restart;
    state.source.term_source = TermFileSource;
    state.source.next_input_byte = nullptr;
    state.source.bytes_in_buffer = 0;
    state.cinfo.src = &state.source;
}

std::int64_t DivRoundUp(std::int64_t value, std::int64_t step)
{
    return (value + step - 1) / step;
}

// The whole-picture coefficient buffers a file with several scans needs,
// from the header alone, before the decoder allocates them: each component's
// blocks, padded to whole groups of its sampling factors.
std::int64_t CoefficientBytes(const jpeg_decompress_struct& cinfo)
{
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo))) {
        return 0;
    }
    int maxH = 1;
    int maxV = 1;
    for (int i = 0; i < cinfo.num_components; ++i) {
        maxH = std::max(maxH, cinfo.comp_info[i].h_samp_factor);
        maxV = std::max(maxV, cinfo.comp_info[i].v_samp_factor);
    }
    std::int64_t bytes = 0;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& c = cinfo.comp_info[i];
        const std::int64_t wide = DivRoundUp(std::int64_t{cinfo.image_width} * c.h_samp_factor, maxH * DCTSIZE);
        const std::int64_t high = DivRoundUp(std::int64_t{cinfo.image_height} * c.v_samp_factor, maxV * DCTSIZE);
        bytes += DivRoundUp(wide, c.h_samp_factor) * c.h_samp_factor * DivRoundUp(high, c.v_samp_factor) *
                 c.v_samp_factor * std::int64_t{sizeof(JBLOCK)};
    }
    return bytes;
}

// Adobe's CMYK JPEGs store the inks inverted, as Qt's reader also assumes.
void CmykRowToRgb32(const JSAMPLE* cmyk, QRgb* out, int width)
{
    for (int x = 0; x < width; ++x, cmyk += 4) {
        const int k = cmyk[3];
        out[x] = qRgb(cmyk[0] * k / 255, cmyk[1] * k / 255, cmyk[2] * k / 255);
    }
}

// What walking a progressive file's scans ahead of its decode found.
enum class WalkVerdict { Complete, Decode, Refused };

// A progressive preview reads only the scans its scale needs; the scans it
// leaves unread are held to the same budget by walking the file first, so
// a file of thousands of scans is refused whatever its scale. A file that
// ends before its end marker is left to a decode of every scan, which tells
// whether pixels are missing.
WalkVerdict WalkScans(DecodeState& state, const QByteArray* data)
{
    const jpeg_decompress_struct& cinfo = state.cinfo;
    std::int64_t visits = 0;
    int scan = 0;
    const auto onScan = [&](const JpegScanHeader& header) {
        std::int64_t scanBlocks = 0;
        for (int i = 0; i < header.components; ++i) {
            for (int k = 0; k < cinfo.num_components; ++k) {
                if (cinfo.comp_info[k].component_id == header.ids[i]) {
                    scanBlocks += BlocksOf(cinfo.comp_info[k]);
                }
            }
        }
        const JpegFailure failure = ScanBudget(++scan, visits, scanBlocks, state.blocks);
        if (failure != JpegFailure::None) {
            state.failure = failure;
        }
        return failure == JpegFailure::None;
    };
    const auto keepGoing = [&state] { return !LoadCancelled(state.cancel); };
    JpegFetch fetch;
    std::uint64_t length = 0;
    if (data) {
        length = static_cast<std::uint64_t>(data->size());
        fetch = [data](std::uint64_t pos, std::uint8_t* out, std::size_t count) -> long long {
            const std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(data->size()) - pos);
            std::copy_n(reinterpret_cast<const std::uint8_t*>(data->constData()) + pos, n, out);
            return static_cast<long long>(n);
        };
    } else {
        length = static_cast<std::uint64_t>(state.file->Size());
        const PictureFile* file = state.file;
        fetch = [file](std::uint64_t pos, std::uint8_t* out, std::size_t count) { return file->ReadAt(pos, out, count); };
    }
    const JpegWalk walk = WalkJpegScans(length, fetch, onScan, keepGoing);
    switch (walk.end) {
    case JpegWalkEnd::EndMarker: return WalkVerdict::Complete;
    case JpegWalkEnd::Stopped:
        if (state.failure == JpegFailure::None) {
            state.failure = JpegFailure::Cancelled;
        }
        return WalkVerdict::Refused;
    default: return WalkVerdict::Decode;
    }
}

// libjpeg's zigzag order: the place in the 8 x 8 block of each coefficient
// as the scans number them.
constexpr int kNaturalOrder[DCTSIZE2] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// True when the scans read so far give what the output at its scale shows.
// At 1/8 each block becomes one pixel, its DC: the first scan that brings
// the DC of every component is the picture. A larger scale shows each
// component's top-left coefficients, as many across as its reduced block is
// wide, and waits for them at full precision.
bool ScansSuffice(const jpeg_decompress_struct& cinfo)
{
    for (int ci = 0; ci < cinfo.num_components; ++ci) {
        const int* bits = cinfo.coef_bits[ci];
        if (cinfo.scale_num == 1) {
            if (bits[0] < 0) {
                return false;
            }
            continue;
        }
        const int wide = cinfo.comp_info[ci].DCT_scaled_size;
        for (int k = 0; k < DCTSIZE2; ++k) {
            const int row = kNaturalOrder[k] / DCTSIZE;
            const int column = kNaturalOrder[k] % DCTSIZE;
            if (row < wide && column < wide && bits[k] != 0) {
                return false;
            }
        }
    }
    return true;
}

J_COLOR_SPACE Rgb32Space()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
}

// Every libjpeg call of a decode. Holds no object of its own that a longjmp
// could skip or leave stale: all it changes lives in state.
// data null: read from state.file.
void Run(DecodeState& state, const QByteArray* data)
{
    if (setjmp(state.jump)) {
        return;
    }
    j_decompress_ptr cinfo = &state.cinfo;
    if (data) {
        jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(data->constData()),
                     static_cast<unsigned long>(data->size()));
    } else {
        AttachFileSource(state);
    }
    jpeg_read_header(cinfo, TRUE);
    const int orientation = state.result.orientation;
    const QSize stored(static_cast<int>(cinfo->image_width), static_cast<int>(cinfo->image_height));
    state.result.size = UprightSize(stored, orientation);
    if (CoefficientBytes(*cinfo) > kMaxJpegDecoderBytes) {
        Fail(state, JpegFailure::TooLarge);
    }
    for (int i = 0; i < cinfo->num_components; ++i) {
        state.blocks += BlocksOf(cinfo->comp_info[i]);
    }
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : Rgb32Space();
    // The cover is asked for upright; the decoder scales the stored axes.
    const QSize storedCover = UprightSize(state.coverFor(state.result.size), orientation);
    cinfo->scale_num = static_cast<unsigned int>(JpegScaleEighths(stored, storedCover));
    cinfo->scale_denom = 8;
    jpeg_calc_output_dimensions(cinfo);
    if (!FitsCanvasLimit(cinfo->output_width, cinfo->output_height)) {
        Fail(state, JpegFailure::TooLarge);
    }
    const QSize output(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height));
    state.result.image = QImage(UprightSize(output, orientation), QImage::Format_RGB32);
    if (state.result.image.isNull()) {
        Fail(state, JpegFailure::TooLarge);
    }
    if (cmyk) {
        state.row.resize(std::size_t{cinfo->output_width} * 4);
    }
    const bool turned = orientation != 1;
    if (turned) {
        state.storedRows.resize(std::size_t{cinfo->output_width} * kTurnedRows);
    }
    // A progressive file's coefficients build up scan by scan: the output is
    // made as soon as the scans read hold what its scale shows.
    const bool buffered = cinfo->progressive_mode && WalkScans(state, data) == WalkVerdict::Complete;
    if (state.failure != JpegFailure::None) {
        Fail(state, state.failure);
    }
    if (buffered) {
        cinfo->buffered_image = TRUE;
        // Smoothing guesses missing coefficients the reduced blocks never use.
        cinfo->do_block_smoothing = FALSE;
        jpeg_start_decompress(cinfo);
        for (;;) {
            const int status = jpeg_consume_input(cinfo);
            if (status == JPEG_REACHED_EOI || (status == JPEG_SCAN_COMPLETED && ScansSuffice(*cinfo))) {
                break;
            }
            if (status == JPEG_SUSPENDED) {
                Fail(state, JpegFailure::MissingData);
            }
        }
        state.result.scansRead = cinfo->input_scan_number;
        jpeg_start_output(cinfo, cinfo->input_scan_number);
    } else {
        jpeg_start_decompress(cinfo);
    }
    QImage& image = state.result.image;
    int batched = 0;  // stored rows waiting in storedRows
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        QRgb* rgb = turned ? state.storedRows.data() + std::ptrdiff_t{batched} * output.width()
                           : reinterpret_cast<QRgb*>(image.scanLine(y));
        JSAMPROW target = cmyk ? state.row.data() : reinterpret_cast<JSAMPROW>(rgb);
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) {
            Fail(state, JpegFailure::MissingData);
        }
        if (cmyk) {
            CmykRowToRgb32(state.row.data(), rgb, output.width());
        }
        if (turned && (++batched == kTurnedRows || cinfo->output_scanline == cinfo->output_height)) {
            PlaceStoredRows(state.storedRows.data(), batched, y + 1 - batched, output, orientation, image);
            batched = 0;
        }
    }
    // No jpeg_finish_decompress: every pixel is there, and a file that lacks
    // only its end marker is a whole picture.
}

}  // namespace

bool LooksLikeJpeg(const QByteArray& data)
{
    return FormatFromSignature(reinterpret_cast<const std::uint8_t*>(data.constData()),
                               static_cast<std::size_t>(data.size())) == ImageFormat::Jpeg;
}

int JpegScaleEighths(QSize size, QSize cover)
{
    const auto scaled = [](int length, int eighths) { return (std::int64_t{length} * eighths + 7) / 8; };
    for (int eighths = 1; eighths < 8; ++eighths) {
        if (scaled(size.width(), eighths) >= cover.width() && scaled(size.height(), eighths) >= cover.height()) {
            return eighths;
        }
    }
    return 8;
}

JpegDecode DecodeJpeg(const QByteArray& data, QSize cover)
{
    return DecodeJpeg(data, [cover](QSize) { return cover; });
}

namespace {

JpegDecode Decode(DecodeState& state, const QByteArray* data)
{
    state.cancel = CurrentLoadCancel();
    state.cinfo.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = OnError;
    state.errors.emit_message = OnMessage;
    state.errors.output_message = Silent;
    state.cinfo.client_data = &state;
    jpeg_create_decompress(&state.cinfo);
    state.cinfo.mem->max_memory_to_use = static_cast<long>(kMaxJpegDecoderBytes);
    state.progress.progress_monitor = OnProgress;
    state.cinfo.progress = &state.progress;
    Run(state, data);
    jpeg_destroy_decompress(&state.cinfo);
    if (state.failure != JpegFailure::None) {
        state.result.image = QImage();
        state.result.failure = state.failure;
    }
    return std::move(state.result);
}

}  // namespace

JpegDecode DecodeJpeg(const QByteArray& data, const std::function<QSize(QSize)>& coverFor)
{
    DecodeState state;
    state.coverFor = coverFor;
    state.result.orientation =
        ExifOrientation(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()));
    return Decode(state, &data);
}

JpegDecode DecodeJpeg(const PictureFile& file, const std::function<QSize(QSize)>& coverFor)
{
    DecodeState state;
    state.coverFor = coverFor;
    state.file = &file;
    state.result.orientation = JpegFileOrientation(
        static_cast<std::uint64_t>(file.Size()),
        [&file](std::uint64_t pos, std::uint8_t* out, std::size_t count) { return file.ReadAt(pos, out, count); });
    return Decode(state, nullptr);
}

}  // namespace pixmetra
