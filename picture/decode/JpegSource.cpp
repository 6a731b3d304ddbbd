#include "picture/decode/JpegSource.h"

#include "picture/decode/JpegDecoder.h"
#include "picture/decode/PictureLimits.h"
#include "picture/header/ExifOrientation.h"
#include "picture/header/JpegScanWalk.h"
#include "picture/jpegdc/JpegDcRows.h"

#include <QSysInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
// after jpeglib.h, which it needs
#include <jerror.h>
#include <vector>

namespace pixmetra {

// Everything libjpeg's callbacks reach, kept outside the frames that call
// setjmp, so that nothing there changes between setjmp and a longjmp.
struct JpegSource::State {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    bool created = false;
    JpegFailure failure = JpegFailure::None;
    int lastScan = 0;
    std::int64_t blocks = 0;  // of all components: one pass over the picture
    std::int64_t blockVisits = 0;
    Operation* operation = nullptr;
    std::int64_t memoryLimit = kMaxJpegDecoderBytes;
    // The file read in chunks, or the data in memory.
    jpeg_source_mgr source{};
    std::shared_ptr<const PictureFile> file;
    QByteArray data;
    std::uint64_t filePos = 0;
    std::vector<JOCTET> input;
    PictureFacts facts;
    RowLayout layout = RowLayout::Rgba;
    // Set when libjpeg reads the header but not the pixels: why Read fails.
    std::string undecodable;
    bool read = false;
    int scansRead = 0;
    // A preview at 1/8 of a progressive file: the DC of its first scans,
    // read beside the decoder, which then holds no coefficients.
    std::unique_ptr<JpegDcPicture> dc;
    std::unique_ptr<JpegDcRows> dcRows;
    bool fromDc = false;
    std::vector<JSAMPLE> row;
    LoadResult consumerWhy;
    bool consumerRefused = false;

    ~State()
    {
        if (created) {
            jpeg_destroy_decompress(&cinfo);
        }
    }

    bool Cancelled() const { return pixmetra::Cancelled(operation); }
};

namespace {

using State = JpegSource::State;

State& StateOf(j_common_ptr cinfo)
{
    return *static_cast<State*>(cinfo->client_data);
}

[[noreturn]] void Fail(State& state, JpegFailure failure)
{
    if (state.failure == JpegFailure::None) {
        state.failure = failure;
    }
    std::longjmp(state.jump, 1);
}

void OnError(j_common_ptr cinfo)
{
    State& state = StateOf(cinfo);
    const int code = cinfo->err->msg_code;
    if (code == JERR_BAD_PRECISION || code == JERR_SOF_UNSUPPORTED) {
        // A JPEG of a kind this libjpeg does not decode: its header still
        // gives the size.
        state.undecodable = code == JERR_BAD_PRECISION
                                ? "Die Bildpunkte dieses JPEG (" + std::to_string(cinfo->err->msg_parm.i[0]) +
                                      " Bit) lassen sich nicht lesen."
                                : "Die Bildpunkte dieses JPEG (verlustfrei oder hierarchisch) lassen sich nicht lesen.";
    }
    const bool memory = code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE || code == JERR_TFILE_CREATE;
    Fail(state, memory ? JpegFailure::TooLarge : JpegFailure::Corrupt);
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
    State& state = StateOf(common);
    if (state.Cancelled()) {
        Fail(state, JpegFailure::Cancelled);
    }
    const jpeg_decompress_struct& cinfo = state.cinfo;
    if (!state.read || cinfo.input_scan_number == state.lastScan) {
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
    State& state = StateOf(reinterpret_cast<j_common_ptr>(cinfo));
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
    State& state = StateOf(reinterpret_cast<j_common_ptr>(cinfo));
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

void AttachFileSource(State& state)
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

std::uint64_t DataLength(const State& state)
{
    return state.file ? static_cast<std::uint64_t>(state.file->Size()) : static_cast<std::uint64_t>(state.data.size());
}

JpegFetch FetchOf(const State& state)
{
    if (state.file) {
        const PictureFile* file = state.file.get();
        return
            [file](std::uint64_t pos, std::uint8_t* out, std::size_t count) { return file->ReadAt(pos, out, count); };
    }
    const QByteArray* data = &state.data;
    return [data](std::uint64_t pos, std::uint8_t* out, std::size_t count) -> long long {
        const auto length = static_cast<std::uint64_t>(data->size());
        if (pos >= length) {
            return 0;
        }
        const std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(length - pos));
        std::copy_n(reinterpret_cast<const std::uint8_t*>(data->constData()) + pos, n, out);
        return static_cast<long long>(n);
    };
}

// What walking a progressive file's scans ahead of its decode found.
enum class WalkVerdict { Complete, Decode, Refused };

// A progressive preview reads only the scans its scale needs; the scans it
// leaves unread are held to the same budget by walking the file first, so
// a file of thousands of scans is refused whatever its scale. A file that
// ends before its end marker is left to a decode of every scan, which tells
// whether pixels are missing.
WalkVerdict WalkScans(State& state)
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
    const auto keepGoing = [&state] { return !state.Cancelled(); };
    const JpegWalk walk = WalkJpegScans(DataLength(state), FetchOf(state), onScan, keepGoing);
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

// The profile's colour space, from its header: bytes 16 to 19.
bool IsGreyProfile(const QByteArray& icc)
{
    return icc.size() >= 20 && icc.mid(16, 4) == "GRAY";
}

// Every libjpeg call of opening: the header, the markers it keeps, and the
// facts they give. Holds no object of its own that a longjmp could skip.
void RunOpen(State& state)
{
    if (setjmp(state.jump)) {
        return;
    }
    j_decompress_ptr cinfo = &state.cinfo;
    if (state.file) {
        AttachFileSource(state);
    } else {
        jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(state.data.constData()),
                     static_cast<unsigned long>(state.data.size()));
    }
    // Qt's 32-bit pixels come straight from the decoder.
    state.layout = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? RowLayout::Bgra : RowLayout::Rgba;
    jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(cinfo, TRUE);
    state.facts.stored = QSize(static_cast<int>(cinfo->image_width), static_cast<int>(cinfo->image_height));
    JOCTET* profile = nullptr;
    unsigned int profileLength = 0;
    if (jpeg_read_icc_profile(cinfo, &profile, &profileLength)) {
        state.facts.icc = QByteArray(reinterpret_cast<const char*>(profile), static_cast<qsizetype>(profileLength));
        std::free(profile);
    }
    switch (cinfo->jpeg_color_space) {
    case JCS_CMYK:
        // Adobe's marker says the inks are stored inverted, as Adobe writes them.
        state.layout = cinfo->saw_Adobe_marker ? RowLayout::CmykInverted : RowLayout::Cmyk;
        break;
    case JCS_YCCK:
        // Only Adobe writes YCCK; libjpeg turns it into Adobe's inverted inks.
        state.layout = RowLayout::CmykInverted;
        break;
    default: break;
    }
    state.facts.grey =
        cinfo->jpeg_color_space == JCS_GRAYSCALE && (state.facts.icc.isEmpty() || IsGreyProfile(state.facts.icc));
    for (int i = 0; i < cinfo->num_components; ++i) {
        state.blocks += BlocksOf(cinfo->comp_info[i]);
    }
}

// The output row that holds stored row lastRow, or the one after it: libjpeg
// rounds the scaled size up, so the row the ratio gives may be one short.
int LastOutputRow(int lastRow, int storedHeight, int outputHeight)
{
    if (lastRow >= storedHeight - 1) {
        return outputHeight - 1;
    }
    const std::int64_t covering = (std::int64_t{lastRow} + 1) * outputHeight / std::max(1, storedHeight);
    return static_cast<int>(std::min<std::int64_t>(outputHeight - 1, covering));
}

enum class DcVerdict { Read, Declined, Cancelled };

// How libjpeg would turn the file's components into the rows asked for, when
// the DC reader makes the same: 8-bit Huffman-coded grey, YCbCr or RGB.
bool DcColour(const jpeg_decompress_struct& cinfo, JpegDcColour& colour)
{
    if (!cinfo.progressive_mode || cinfo.arith_code || cinfo.data_precision != 8) {
        return false;
    }
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE: colour = JpegDcColour::Grey; return cinfo.num_components == 1;
    case JCS_YCbCr: colour = JpegDcColour::YCbCr; return cinfo.num_components == 3;
    case JCS_RGB: colour = JpegDcColour::Rgb; return cinfo.num_components == 3;
    default: return false;
    }
}

// The frame the DC reader read is the one libjpeg read.
bool SameFrame(const jpeg_decompress_struct& cinfo, const JpegDcPicture& dc)
{
    if (dc.width != int(cinfo.image_width) || dc.height != int(cinfo.image_height) ||
        int(dc.components.size()) != cinfo.num_components) {
        return false;
    }
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& c = cinfo.comp_info[i];
        const JpegDcComponent& d = dc.components[std::size_t(i)];
        if (d.id != c.component_id || d.h != c.h_samp_factor || d.v != c.v_samp_factor) {
            return false;
        }
    }
    return true;
}

// Reads the DC of the first scans for a preview at 1/8 of rows of the given
// size. Declined for a file the reader leaves to libjpeg (another kind,
// damage, data that ends early): libjpeg then reads it as it always has.
// Calls no libjpeg function, so that no longjmp passes its objects.
DcVerdict ReadDcScans(State& state, QSize size)
{
    JpegDcColour colour = JpegDcColour::YCbCr;
    if (!DcColour(state.cinfo, colour)) {
        return DcVerdict::Declined;
    }
    auto dc = std::make_unique<JpegDcPicture>();
    const JpegDcFailure failure = ReadJpegDc(
        DataLength(state), FetchOf(state), state.memoryLimit, [&state] { return !state.Cancelled(); }, *dc);
    if (failure == JpegDcFailure::Cancelled || state.Cancelled()) {
        return DcVerdict::Cancelled;
    }
    if (failure != JpegDcFailure::None || !SameFrame(state.cinfo, *dc) || !JpegDcRows::Fits(*dc, colour)) {
        return DcVerdict::Declined;
    }
    const JpegDcOrder order = state.layout == RowLayout::Bgra ? JpegDcOrder::Bgrx : JpegDcOrder::Rgbx;
    auto rows = std::make_unique<JpegDcRows>(*dc, colour, order);
    if (rows->Width() != size.width() || rows->Height() != size.height()) {
        return DcVerdict::Declined;
    }
    state.scansRead = dc->scans;
    state.dc = std::move(dc);
    state.dcRows = std::move(rows);
    state.fromDc = true;
    return DcVerdict::Read;
}

void GiveDcRows(State& state, const RowRequest& request, QSize size, RowConsumer& consumer)
{
    state.row.resize(std::size_t(size.width()) * 4);
    const int last = LastOutputRow(request.lastRow, state.facts.stored.height(), size.height());
    for (int y = 0; y <= last; ++y) {
        if (state.Cancelled()) {
            Fail(state, JpegFailure::Cancelled);
        }
        state.dcRows->Row(y, state.row.data());
        consumer.Row(y, state.row.data());
        Report(state.operation, y + 1, last + 1);
    }
    state.dcRows.reset();
    state.dc.reset();
}

// Every libjpeg call of a read. Holds no object of its own that a longjmp
// could skip or leave stale: all it changes lives in state.
void RunRead(State& state, const RowRequest& request, RowConsumer& consumer)
{
    if (setjmp(state.jump)) {
        return;
    }
    j_decompress_ptr cinfo = &state.cinfo;
    cinfo->mem->max_memory_to_use = static_cast<long>(state.memoryLimit);
    if (CoefficientBytes(*cinfo) > state.memoryLimit) {
        Fail(state, JpegFailure::TooLarge);
    }
    switch (state.layout) {
    case RowLayout::Cmyk:
    case RowLayout::CmykInverted: cinfo->out_color_space = JCS_CMYK; break;
    case RowLayout::Bgra: cinfo->out_color_space = JCS_EXT_BGRX; break;
    case RowLayout::Rgba: cinfo->out_color_space = JCS_EXT_RGBX; break;
    }
    cinfo->scale_num = static_cast<unsigned int>(JpegScaleEighths(state.facts.stored, request.cover));
    cinfo->scale_denom = 8;
    if (request.exact) {
        cinfo->dct_method = JDCT_ISLOW;
    }
    jpeg_calc_output_dimensions(cinfo);
    RowShape shape;
    shape.size = QSize(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height));
    shape.layout = state.layout;
    shape.order = RowOrder::TopDown;
    // Before the decoder reads a scan: a consumer that cannot take the rows
    // costs no decode.
    if (!consumer.Begin(state.facts, shape, state.consumerWhy)) {
        state.consumerRefused = true;
        return;
    }
    // A progressive file's coefficients build up scan by scan: a read that
    // need not be exact gives its rows as soon as the scans read hold what
    // its scale shows.
    const bool buffered = !request.exact && cinfo->progressive_mode && WalkScans(state) == WalkVerdict::Complete;
    if (state.failure != JpegFailure::None) {
        Fail(state, state.failure);
    }
    if (buffered && cinfo->scale_num == 1) {
        const DcVerdict dc = ReadDcScans(state, shape.size);
        if (dc == DcVerdict::Cancelled) {
            Fail(state, JpegFailure::Cancelled);
        }
        if (dc == DcVerdict::Read) {
            GiveDcRows(state, request, shape.size, consumer);
            jpeg_abort_decompress(cinfo);
            return;
        }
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
        state.scansRead = cinfo->input_scan_number;
        jpeg_start_output(cinfo, cinfo->input_scan_number);
    } else {
        jpeg_start_decompress(cinfo);
    }
    state.row.resize(std::size_t{cinfo->output_width} * 4);
    const int last = LastOutputRow(request.lastRow, state.facts.stored.height(), shape.size.height());
    while (static_cast<int>(cinfo->output_scanline) <= last) {
        if (state.Cancelled()) {
            Fail(state, JpegFailure::Cancelled);
        }
        const int y = static_cast<int>(cinfo->output_scanline);
        JSAMPROW target = state.row.data();
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) {
            Fail(state, JpegFailure::MissingData);
        }
        consumer.Row(y, state.row.data());
        Report(state.operation, y + 1, last + 1);
    }
    // No jpeg_finish_decompress: every row asked for is there, the rest of
    // the file is not needed, and a file that lacks only its end marker is a
    // whole picture.
    jpeg_abort_decompress(cinfo);
}

LoadResult FailureOf(JpegFailure failure)
{
    return JpegLoadResult(failure);
}

void Create(State& state)
{
    state.cinfo.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = OnError;
    state.errors.emit_message = OnMessage;
    state.errors.output_message = Silent;
    state.cinfo.client_data = &state;
    jpeg_create_decompress(&state.cinfo);
    state.created = true;
    state.cinfo.mem->max_memory_to_use = static_cast<long>(kMaxJpegDecoderBytes);
    state.progress.progress_monitor = OnProgress;
    state.cinfo.progress = &state.progress;
}

}  // namespace

JpegSource::JpegSource(std::unique_ptr<State> state) : m_state(std::move(state))
{
}

JpegSource::~JpegSource() = default;

namespace {

// What the header reader adds: the resolution the file states (JFIF or
// EXIF) and, for a JPEG this libjpeg cannot decode, the size.
bool FactsFromHeader(State& state, bool size)
{
    const HeaderResult header = ReadImageHeaderFetched(DataLength(state), FetchOf(state));
    if (!header || header.header.format != ImageFormat::Jpeg) {
        return false;
    }
    state.facts.storedDpi = header.header.storedDpi;
    if (size) {
        state.facts.stored = QSize(header.header.width, header.header.height);
    }
    return !state.facts.stored.isEmpty();
}

// After libjpeg has read the header: whether the source opens.
bool Opened(State& state, LoadResult& why)
{
    if (state.failure == JpegFailure::None) {
        FactsFromHeader(state, false);
        return true;
    }
    if (!state.undecodable.empty() && FactsFromHeader(state, true)) {
        return true;
    }
    why = FailureOf(state.failure);
    return false;
}

}  // namespace

std::unique_ptr<JpegSource> JpegSource::Open(std::shared_ptr<const PictureFile> file, LoadResult& why)
{
    auto state = std::make_unique<State>();
    state->file = std::move(file);
    if (!state->file) {
        why = LoadFailed(LoadFailure::CannotOpen);
        return nullptr;
    }
    const PictureFile* opened = state->file.get();
    state->facts.orientation = JpegFileOrientation(
        static_cast<std::uint64_t>(opened->Size()),
        [opened](std::uint64_t pos, std::uint8_t* out, std::size_t count) { return opened->ReadAt(pos, out, count); });
    Create(*state);
    RunOpen(*state);
    if (!Opened(*state, why)) {
        return nullptr;
    }
    return std::unique_ptr<JpegSource>(new JpegSource(std::move(state)));
}

std::unique_ptr<JpegSource> JpegSource::Open(const QByteArray& data, LoadResult& why)
{
    auto state = std::make_unique<State>();
    state->data = data;
    state->facts.orientation =
        ExifOrientation(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()));
    Create(*state);
    RunOpen(*state);
    if (!Opened(*state, why)) {
        return nullptr;
    }
    return std::unique_ptr<JpegSource>(new JpegSource(std::move(state)));
}

const PictureFacts& JpegSource::Facts() const
{
    return m_state->facts;
}

RowLayout JpegSource::Layout() const
{
    return m_state->layout;
}

bool JpegSource::DecodesPixels() const
{
    return m_state->undecodable.empty();
}

int JpegSource::ScansRead() const
{
    return m_state->scansRead;
}

bool JpegSource::ReadFromDcScans() const
{
    return m_state->fromDc;
}

void JpegSource::LimitMemory(std::int64_t bytes)
{
    m_state->memoryLimit = bytes;
}

LoadResult JpegSource::Read(const RowRequest& request, RowConsumer& consumer, Operation* operation)
{
    State& state = *m_state;
    if (!state.undecodable.empty()) {
        return LoadFailed(LoadFailure::Unsupported, state.undecodable);
    }
    if (state.read) {
        return LoadFailed(LoadFailure::Undecodable, JpegFailure::Corrupt);
    }
    state.read = true;
    state.operation = operation;
    if (state.Cancelled()) {
        return FailureOf(JpegFailure::Cancelled);
    }
    RunRead(state, request, consumer);
    state.operation = nullptr;
    if (state.failure != JpegFailure::None) {
        return FailureOf(state.failure);
    }
    if (state.consumerRefused) {
        return state.consumerWhy;
    }
    LoadResult ended;
    if (!consumer.End(ended)) {
        return ended;
    }
    return LoadResult();
}

}  // namespace pixmetra
