/*
 * Walks a progressive JPEG from its start, decodes its DC scans and stops as soon as all
 * components have a DC, so later refinements stay unread. Run loads a segment into m_segment and
 * passes it to the method for its marker; tables are kept for the scans that follow, and Frame
 * must have succeeded before a scan is accepted. Frame allots one memory for all components, which
 * DecodeScan fills through their dc pointers. A component's shift tracks its progress: negative
 * before its first DC scan, then the point transform of the latest one. ReadJpegDc gives out a
 * filled picture only on success.
 */
#include "picture/jpegdc/JpegDcScan.h"

#include "picture/jpegdc/JpegDcBits.h"

#include <algorithm>
#include <climits>
#include <sys/mman.h>
#include <utility>

namespace pixmetra {
namespace {

using jpegdc::ByteInput;
using jpegdc::HuffmanTable;
using jpegdc::ScanBits;

constexpr int kStart = 0xD8;
constexpr int kEnd = 0xD9;
constexpr int kScan = 0xDA;
constexpr int kQuantTables = 0xDB;
constexpr int kRestartInterval = 0xDD;
constexpr int kHuffmanTables = 0xC4;
constexpr int kProgressiveFrame = 0xC2;  // progressive DCT, Huffman coding
constexpr int kTemporary = 0x01;
constexpr int kFirstRestart = 0xD0;
constexpr int kLastRestart = 0xD7;
constexpr int kFirstApp = 0xE0;
constexpr int kLastApp = 0xEF;
constexpr int kComment = 0xFE;

constexpr int kTables = 4;
constexpr int kBlockSize = 8;
constexpr int kLastCoefficient = 63;
constexpr int kMaxSampling = 4;
constexpr int kMaxComponents = 4;
// What a decoder allows in one MCU of an interleaved scan.
constexpr int kMaxBlocksInMcu = 10;
// The largest point transform of 8-bit samples a decoder accepts.
constexpr int kMaxPointTransform = 13;

// For values from 0 and steps above 0: 17 over 16 gives 2.
std::int64_t DivRoundUp(std::int64_t value, std::int64_t step)
{
    return (value + step - 1) / step;
}

struct ScanHeader {
    int count = 0;
    int components[kMaxComponents] = {};  // indices into the frame's components
    int dcTables[kMaxComponents] = {};
    int spectralStart = 0;
    int spectralEnd = 0;
    int high = 0;  // Ah
    int low = 0;   // Al
};

// Serves a single read. The callbacks and the picture are held by reference and must live as long
// as the reader.
class DcReader {
public:
    DcReader(std::uint64_t length, const JpegFetch& fetch, std::int64_t memoryBytes,
             const std::function<bool()>& keepGoing, JpegDcPicture& picture)
        : m_input(length, fetch, keepGoing), m_memoryBytes(memoryBytes), m_keepGoing(keepGoing), m_picture(picture)
    {
    }

    JpegDcFailure Run();

private:
    JpegDcFailure ReadSegment();
    JpegDcFailure Frame();
    JpegDcFailure Huffman();
    JpegDcFailure Quantizers();
    JpegDcFailure Scan(int& next);
    JpegDcFailure ParseScan(ScanHeader& scan) const;
    JpegDcFailure DecodeScan(const ScanHeader& scan, int& next);
    bool DcComplete() const;
    // ByteInput gives -1 both at the end of the data and when told to stop; this tells the two
    // apart for the caller.
    JpegDcFailure Ended() const { return m_input.Stopped() ? JpegDcFailure::Cancelled : JpegDcFailure::DataEnds; }
    bool KeepGoing() const { return !m_keepGoing || m_keepGoing(); }

    ByteInput m_input;
    std::int64_t m_memoryBytes;
    const std::function<bool()>& m_keepGoing;
    JpegDcPicture& m_picture;
    // Holds the current segment without its length bytes, and is overwritten by the next
    // ReadSegment.
    std::vector<std::uint8_t> m_segment;
    bool m_frame = false;
    HuffmanTable m_dcTables[kTables];
    // Kept apart from m_dcValid because a scan that uses a missing table is Unsupported, while one
    // that uses a broken table is Corrupt.
    bool m_dcDefined[kTables] = {};
    bool m_dcValid[kTables] = {};
    // The DC quantizer of each table, -1 until the file defines it.
    int m_quant[kTables] = {-1, -1, -1, -1};
    // MCUs between restart markers; 0 means that there are none.
    int m_restartInterval = 0;
};

// The segment after a marker, its length bytes read.
JpegDcFailure DcReader::ReadSegment()
{
    const int high = m_input.Next();
    const int low = m_input.Next();
    // Testing low is enough: once Next has given -1 it goes on doing so, so a missing high byte
    // leaves low at -1 too.
    if (low < 0) {
        return Ended();
    }
    const int length = high << 8 | low;
    // The length counts its own two bytes, so 2 is an empty segment and anything less is
    // impossible.
    if (length < 2) {
        return JpegDcFailure::Corrupt;
    }
    m_segment.resize(std::size_t(length - 2));
    for (std::uint8_t& byte : m_segment) {
        const int value = m_input.Next();
        if (value < 0) {
            return Ended();
        }
        byte = std::uint8_t(value);
    }
    return JpegDcFailure::None;
}

JpegDcFailure DcReader::Frame()
{
    const std::vector<std::uint8_t>& s = m_segment;
    if (s.size() < 6) {
        return JpegDcFailure::Corrupt;
    }
    const int precision = s[0];
    const int height = s[1] << 8 | s[2];
    const int width = s[3] << 8 | s[4];
    const int count = s[5];
    // The segment must be 6 bytes plus 3 for each component. Five components in 21 bytes are well
    // formed but Unsupported; three components in 16 bytes are Corrupt.
    if (count < 1 || count > kMaxComponents || s.size() != std::size_t(6 + 3 * count)) {
        return count < 1 || s.size() != std::size_t(6 + 3 * count) ? JpegDcFailure::Corrupt
                                                                   : JpegDcFailure::Unsupported;
    }
    // 12 bits a sample, or a height that a later marker gives, are for the
    // full decoder.
    if (precision != 8 || height == 0) {
        return JpegDcFailure::Unsupported;
    }
    if (width == 0) {
        return JpegDcFailure::Corrupt;
    }
    m_picture.width = width;
    m_picture.height = height;
    m_picture.components.assign(std::size_t(count), JpegDcComponent());
    for (int i = 0; i < count; ++i) {
        JpegDcComponent& c = m_picture.components[std::size_t(i)];
        c.id = s[std::size_t(6 + 3 * i)];
        c.h = s[std::size_t(7 + 3 * i)] >> 4;
        c.v = s[std::size_t(7 + 3 * i)] & 0x0F;
        c.quantTable = s[std::size_t(8 + 3 * i)];
        if (c.h < 1 || c.h > kMaxSampling || c.v < 1 || c.v > kMaxSampling || c.quantTable >= kTables) {
            return JpegDcFailure::Corrupt;
        }
        // Scans name their components by id, so a repeated id would leave it open which one is
        // meant.
        for (int k = 0; k < i; ++k) {
            if (m_picture.components[std::size_t(k)].id == c.id) {
                return JpegDcFailure::Corrupt;
            }
        }
        m_picture.maxH = std::max(m_picture.maxH, c.h);
        m_picture.maxV = std::max(m_picture.maxV, c.v);
    }
    // Whole MCUs are counted, because an interleaved scan also codes the blocks beyond the
    // picture's edge. A width of 100 with maxH 2 takes 7 MCUs: 14 blocks across for a component
    // with h 2, and 7 for one with h 1.
    const std::int64_t mcusAcross = DivRoundUp(width, std::int64_t{kBlockSize} * m_picture.maxH);
    const std::int64_t mcusDown = DivRoundUp(height, std::int64_t{kBlockSize} * m_picture.maxV);
    std::int64_t bytes = 0;
    for (JpegDcComponent& c : m_picture.components) {
        // Sampling that is no whole fraction of the largest is not upsampled
        // by repeating blocks.
        if (m_picture.maxH % c.h != 0 || m_picture.maxV % c.v != 0) {
            return JpegDcFailure::Unsupported;
        }
        c.blocksWide = int(mcusAcross * c.h);
        c.blocksHigh = int(mcusDown * c.v);
        bytes += std::int64_t{c.blocksWide} * c.blocksHigh * std::int64_t{sizeof(std::int16_t)};
    }
    // Tested before anything is allotted, so a huge size in the header costs no memory. The limit
    // covers the coefficients alone.
    if (bytes > m_memoryBytes) {
        return JpegDcFailure::TooLarge;
    }
    m_picture.memory = JpegDcMemory(std::size_t(bytes) / sizeof(std::int16_t));
    std::int16_t* next = m_picture.memory.Data();
    if (next == nullptr) {
        return JpegDcFailure::TooLarge;
    }
    for (JpegDcComponent& c : m_picture.components) {
        // The components lie one after another in the one memory, each row by row with blocksWide
        // values to a row.
        c.dc = next;
        next += std::size_t(c.blocksWide) * std::size_t(c.blocksHigh);
    }
    // Set last, so Scan can rely on sizes and dc pointers being in place.
    m_frame = true;
    return JpegDcFailure::None;
}

// One segment may carry several tables, each of a kind and index byte, 16 counts and then the
// values.
JpegDcFailure DcReader::Huffman()
{
    const std::vector<std::uint8_t>& s = m_segment;
    std::size_t at = 0;
    while (at < s.size()) {
        const int kind = s[at] >> 4;
        const int index = s[at] & 0x0F;
        // The 17 bytes asked for here also keep the subtraction in the next size test from
        // wrapping around.
        if (kind > 1 || index >= kTables || s.size() - at < 17) {
            return JpegDcFailure::Corrupt;
        }
        const std::uint8_t* counts = &s[at + 1];
        int total = 0;
        for (int l = 0; l < 16; ++l) {
            total += counts[l];
        }
        if (total > 256 || s.size() - at - 17 < std::size_t(total)) {
            return JpegDcFailure::Corrupt;
        }
        // Tables of kind 1 serve AC scans, which are passed over undecoded, so they are only
        // measured and skipped.
        if (kind == 0) {
            m_dcDefined[index] = true;
            // A table that is no code is an error only once a scan uses it.
            m_dcValid[index] = m_dcTables[index].Build(counts, &s[at + 17], total, true);
        }
        at += 17 + std::size_t(total);
    }
    return JpegDcFailure::None;
}

JpegDcFailure DcReader::Quantizers()
{
    const std::vector<std::uint8_t>& s = m_segment;
    std::size_t at = 0;
    while (at < s.size()) {
        const int wide = s[at] >> 4;
        const int index = s[at] & 0x0F;
        if (wide > 1 || index >= kTables) {
            return JpegDcFailure::Corrupt;
        }
        // 64 entries of one byte, or of two when wide is 1.
        const std::size_t bytes = std::size_t(64) * std::size_t(wide + 1);
        // A short table a decoder fills in as it sees fit.
        if (s.size() - at - 1 < bytes) {
            return JpegDcFailure::Unsupported;
        }
        // Only the first entry, the one for the DC, is kept. In a wide table the bytes 01 04 give
        // 260.
        m_quant[index] = wide != 0 ? s[at + 1] << 8 | s[at + 2] : s[at + 1];
        at += 1 + bytes;
    }
    return JpegDcFailure::None;
}

// Checks the whole header against the frame, the tables and the scans before it. It changes
// nothing in the picture, so a refused scan leaves no trace there; scan itself may be partly
// filled by then.
JpegDcFailure DcReader::ParseScan(ScanHeader& scan) const
{
    const std::vector<std::uint8_t>& s = m_segment;
    if (s.empty()) {
        return JpegDcFailure::Corrupt;
    }
    scan.count = s[0];
    // One count byte, two bytes for each component and three at the end: 10 bytes for three
    // components.
    if (scan.count < 1 || scan.count > kMaxComponents || s.size() != std::size_t(4 + 2 * scan.count)) {
        return JpegDcFailure::Corrupt;
    }
    int blocksInMcu = 0;
    for (int i = 0; i < scan.count; ++i) {
        const int id = s[std::size_t(1 + 2 * i)];
        int found = -1;
        for (std::size_t k = 0; k < m_picture.components.size(); ++k) {
            if (m_picture.components[k].id == id) {
                found = int(k);
            }
        }
        // A component named twice in one scan is treated like an unknown one.
        for (int k = 0; k < i; ++k) {
            if (scan.components[k] == found) {
                found = -1;
            }
        }
        if (found < 0) {
            return JpegDcFailure::Corrupt;
        }
        scan.components[i] = found;
        scan.dcTables[i] = s[std::size_t(2 + 2 * i)] >> 4;
        const JpegDcComponent& c = m_picture.components[std::size_t(found)];
        // Sampling of 2 x 2, 1 x 1 and 1 x 1 adds up to 6 blocks. The sum matters only when the
        // scan has more than one component.
        blocksInMcu += c.h * c.v;
    }
    const std::size_t rest = std::size_t(1 + 2 * scan.count);
    scan.spectralStart = s[rest];
    scan.spectralEnd = s[rest + 1];
    scan.high = s[rest + 2] >> 4;
    scan.low = s[rest + 2] & 0x0F;
    const bool dc = scan.spectralStart == 0;
    // In a progressive file a DC scan holds coefficient 0 alone, and an AC scan belongs to a
    // single component.
    const bool badBand =
        dc ? scan.spectralEnd != 0
           : scan.spectralStart > scan.spectralEnd || scan.spectralEnd > kLastCoefficient || scan.count != 1;
    // A refinement adds exactly one bit, so high 2 must come with low 1.
    if (badBand || (scan.high != 0 && scan.low != scan.high - 1) || scan.low > kMaxPointTransform) {
        return JpegDcFailure::Corrupt;
    }
    if (scan.count > 1 && blocksInMcu > kMaxBlocksInMcu) {
        return JpegDcFailure::Corrupt;
    }
    for (int i = 0; i < scan.count; ++i) {
        const JpegDcComponent& c = m_picture.components[std::size_t(scan.components[i])];
        // AC bands or refinements of a DC not yet read, a DC read twice or
        // refined out of order: damage a decoder warns about and takes in
        // its own way.
        const bool inOrder = !dc ? c.shift >= 0 : scan.high == 0 ? c.shift < 0 : c.shift >= 0 && c.shift == scan.high;
        if (!inOrder) {
            return JpegDcFailure::Unsupported;
        }
        if (dc && scan.high == 0) {
            const int table = scan.dcTables[i];
            // A decoder may fill in a missing table with the standard one.
            if (table >= kTables || !m_dcDefined[table]) {
                return JpegDcFailure::Unsupported;
            }
            if (!m_dcValid[table]) {
                return JpegDcFailure::Corrupt;
            }
        }
        // A component that has been in a scan before has its quantizer already; otherwise its
        // table must be defined by now.
        if (c.quant < 0 && m_quant[c.quantTable] < 0) {
            return JpegDcFailure::Corrupt;
        }
    }
    return JpegDcFailure::None;
}

// Decodes a DC scan, first pass or refinement, into the components' blocks. The input must stand
// right behind the scan header. next is set only on success; after a failure the blocks may be
// partly written.
JpegDcFailure DcReader::DecodeScan(const ScanHeader& scan, int& next)
{
    const JpegDcPicture& p = m_picture;
    ScanBits bits(m_input);
    const bool first = scan.high == 0;
    const int shift = scan.low;
    int predictions[kMaxComponents] = {};
    bool badCode = false;
    bool overflow = false;
    // k counts the components of the scan, not those of the frame. Errors only set a flag, which
    // the loop tests after each MCU.
    const auto block = [&](int k, std::int16_t& coefficient) {
        if (!first) {
            // A refinement has one plain bit for each block. The OR works for negative values too:
            // -3 is first stored as -4 with shift 1, and a following 1 bit makes it -3.
            if (bits.Get(1) != 0) {
                coefficient = std::int16_t(coefficient | (1 << shift));
            }
            return;
        }
        const int size = m_dcTables[scan.dcTables[k]].Decode(bits);
        if (size < 0) {
            badCode = true;
            return;
        }
        int difference = 0;
        if (size > 0) {
            const int raw = bits.Get(size);
            // The lower half of the raw values stands for negative differences: with size 3, raw 2
            // is 2 - 8 + 1 = -5, while raw 5 stays 5.
            difference = raw < (1 << (size - 1)) ? raw - (1 << size) + 1 : raw;
        }
        // Added in 64 bits, so that the range test sees the true sum.
        const std::int64_t dc = std::int64_t{predictions[k]} + difference;
        if (dc > INT_MAX || dc < INT_MIN) {
            overflow = true;
            return;
        }
        predictions[k] = int(dc);
        // The prediction stays unshifted, since the next difference builds on it; only the stored
        // value is scaled, 5 with shift 1 becoming 10. Shifting as unsigned keeps negative values
        // well defined.
        coefficient = std::int16_t(std::uint32_t(dc) << shift);
    };
    const bool interleaved = scan.count > 1;
    const JpegDcComponent& only = p.components[std::size_t(scan.components[0])];
    // A scan of one component leaves out the blocks that only fill up an MCU. At width 100 and
    // maxH 2, a component with h 2 has 13 blocks across here, though its rows in memory are 14
    // wide.
    const std::int64_t across = interleaved
                                    ? DivRoundUp(p.width, std::int64_t{kBlockSize} * p.maxH)
                                    : DivRoundUp(DivRoundUp(std::int64_t{p.width} * only.h, p.maxH), kBlockSize);
    const std::int64_t down = interleaved ? DivRoundUp(p.height, std::int64_t{kBlockSize} * p.maxV)
                                          : DivRoundUp(DivRoundUp(std::int64_t{p.height} * only.v, p.maxV), kBlockSize);
    int restartsLeft = m_restartInterval;
    int nextRestart = 0;
    for (std::int64_t y = 0; y < down; ++y) {
        // Asked once for each row of MCUs, besides the check ByteInput makes before each fetch.
        if (!KeepGoing()) {
            return JpegDcFailure::Cancelled;
        }
        for (std::int64_t x = 0; x < across; ++x) {
            if (m_restartInterval > 0) {
                // Looked for before the next MCU and not after the last one, as no restart marker
                // need follow a scan's end.
                if (restartsLeft == 0) {
                    if (!bits.Restart(nextRestart)) {
                        return m_input.Stopped() ? JpegDcFailure::Cancelled : JpegDcFailure::Corrupt;
                    }
                    nextRestart = (nextRestart + 1) & 7;
                    // The first differences after a restart count from zero, so an old prediction
                    // would shift all the blocks that follow.
                    std::fill(std::begin(predictions), std::end(predictions), 0);
                    restartsLeft = m_restartInterval;
                }
                --restartsLeft;
            }
            for (int k = 0; k < scan.count; ++k) {
                JpegDcComponent& c = m_picture.components[std::size_t(scan.components[k])];
                const int h = interleaved ? c.h : 1;
                const int v = interleaved ? c.v : 1;
                for (int by = 0; by < v; ++by) {
                    // MCU row 1, by 1 and MCU column 3 with h and v of 2 lead to block row 3,
                    // starting at block column 6.
                    std::int16_t* row = c.dc + (y * v + by) * c.blocksWide + x * h;
                    for (int bx = 0; bx < h; ++bx) {
                        block(k, row[bx]);
                    }
                }
            }
            if (badCode || overflow) {
                // Past the end of the data the bits are zeros, not codes.
                return bits.Short() ? Ended() : JpegDcFailure::Corrupt;
            }
        }
        // The zeros supplied past the data can pass for valid codes, so a cut-off scan may show no
        // bad code and is caught here.
        if (bits.Short()) {
            return Ended();
        }
    }
    next = bits.EndOfScan();
    return JpegDcFailure::None;
}

bool DcReader::DcComplete() const
{
    return std::all_of(m_picture.components.begin(), m_picture.components.end(),
                       [](const JpegDcComponent& c) { return c.shift >= 0; });
}

// One scan from its header on; next is the marker after its data.
JpegDcFailure DcReader::Scan(int& next)
{
    if (!m_frame) {
        return JpegDcFailure::Corrupt;
    }
    ScanHeader scan;
    const JpegDcFailure parsed = ParseScan(scan);
    if (parsed != JpegDcFailure::None) {
        return parsed;
    }
    // Counts AC scans as well as DC scans, once their header has been accepted.
    ++m_picture.scans;
    for (int i = 0; i < scan.count; ++i) {
        JpegDcComponent& c = m_picture.components[std::size_t(scan.components[i])];
        // The quantizer is fixed at the component's first scan of either kind, because the file
        // may redefine the table later.
        if (c.quant < 0) {
            c.quant = m_quant[c.quantTable];
        }
    }
    // AC data is read only to find the marker behind it.
    if (scan.spectralStart > 0) {
        next = jpegdc::SkipEntropyData(m_input);
        return JpegDcFailure::None;
    }
    const JpegDcFailure decoded = DecodeScan(scan, next);
    if (decoded != JpegDcFailure::None) {
        return decoded;
    }
    // Recorded only after the whole scan is decoded; ParseScan judges the order of later scans by
    // it.
    for (int i = 0; i < scan.count; ++i) {
        m_picture.components[std::size_t(scan.components[i])].shift = scan.low;
    }
    return JpegDcFailure::None;
}

JpegDcFailure DcReader::Run()
{
    // The start marker must be the first two bytes; nothing is searched for in front of it.
    if (m_input.Next() != 0xFF || m_input.Next() != kStart) {
        return m_input.Stopped() ? JpegDcFailure::Cancelled : JpegDcFailure::Unsupported;
    }
    int marker = jpegdc::NextMarker(m_input);
    for (;;) {
        if (marker < 0) {
            return Ended();
        }
        // The picture ends before all components had a DC scan, so it counts as cut short.
        if (marker == kEnd) {
            return JpegDcFailure::DataEnds;
        }
        // These markers stand alone: reading a length after one would take other bytes for it.
        if ((marker >= kFirstRestart && marker <= kLastRestart) || marker == kTemporary) {
            marker = jpegdc::NextMarker(m_input);
            continue;
        }
        const bool skipped = (marker >= kFirstApp && marker <= kLastApp) || marker == kComment;
        const bool known = marker == kProgressiveFrame || marker == kHuffmanTables || marker == kQuantTables ||
                           marker == kRestartInterval || marker == kScan;
        if (!skipped && !known) {
            // Another kind of frame, arithmetic coding, a height given later.
            return JpegDcFailure::Unsupported;
        }
        if (skipped) {
            // Passed over unread: an EXIF thumbnail or a profile can be large.
            const int high = m_input.Next();
            const int low = m_input.Next();
            if (low < 0 || (high << 8 | low) < 2) {
                return low < 0 ? Ended() : JpegDcFailure::Corrupt;
            }
            // A length that reaches past the end of the file is noticed by the search that
            // follows, which then finds no marker.
            m_input.Skip(std::uint64_t((high << 8 | low) - 2));
            marker = jpegdc::NextMarker(m_input);
            continue;
        }
        JpegDcFailure failure = ReadSegment();
        if (failure != JpegDcFailure::None) {
            return failure;
        }
        int next = jpegdc::kNoMarker;
        switch (marker) {
        case kProgressiveFrame: failure = m_frame ? JpegDcFailure::Unsupported : Frame(); break;
        case kHuffmanTables: failure = Huffman(); break;
        case kQuantTables: failure = Quantizers(); break;
        case kRestartInterval:
            if (m_segment.size() != 2) {
                failure = JpegDcFailure::Corrupt;
            }
            // An interval of 0 switches restarts off for the scans that follow.
            m_restartInterval = m_segment.size() == 2 ? m_segment[0] << 8 | m_segment[1] : 0;
            break;
        case kScan:
            failure = Scan(next);
            // The early end that saves reading the rest of the file.
            if (failure == JpegDcFailure::None && DcComplete()) {
                return JpegDcFailure::None;
            }
            break;
        default: break;
        }
        if (failure != JpegDcFailure::None) {
            return failure;
        }
        // Scan has already taken the marker behind its data from the input, so another search
        // would miss that segment.
        marker = marker == kScan ? next : jpegdc::NextMarker(m_input);
    }
}

}  // namespace

// Room for at least one value, since mmap refuses a length of 0.
JpegDcMemory::JpegDcMemory(std::size_t values) : m_bytes(std::max<std::size_t>(1, values) * sizeof(std::int16_t))
{
    // Anonymous pages start as zeros, so blocks that no scan writes keep a DC of 0.
    void* mapped = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failure is not thrown; Frame finds Data() null and reports TooLarge.
    if (mapped == MAP_FAILED) {
        m_bytes = 0;
        return;
    }
    m_data = static_cast<std::int16_t*>(mapped);
}

JpegDcMemory::~JpegDcMemory()
{
    if (m_data != nullptr) {
        munmap(m_data, m_bytes);
    }
}

// The source is left empty, so its destructor does not unmap what now belongs here. The address
// stays the same, which keeps dc pointers into it valid.
JpegDcMemory::JpegDcMemory(JpegDcMemory&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_bytes(std::exchange(other.m_bytes, 0))
{
}

JpegDcMemory& JpegDcMemory::operator=(JpegDcMemory&& other) noexcept
{
    if (this != &other) {
        // Takes over the old mapping and releases it at the end of this block.
        JpegDcMemory gone(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

JpegDcFailure ReadJpegDc(std::uint64_t length, const JpegFetch& fetch, std::int64_t memoryBytes,
                         const std::function<bool()>& keepGoing, JpegDcPicture& picture)
{
    // Frame raises maxH and maxV from the values it finds, and ParseScan reads shift, so nothing
    // of an earlier picture may remain.
    picture = JpegDcPicture();
    DcReader reader(length, fetch, memoryBytes, keepGoing, picture);
    const JpegDcFailure failure = reader.Run();
    if (failure != JpegDcFailure::None) {
        // Drops a half-read picture together with its coefficient memory.
        picture = JpegDcPicture();
    }
    return failure;
}

}  // namespace pixmetra
