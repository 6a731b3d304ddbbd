// TIFF, classic and BigTIFF: the byte order, IFD0 and in it the width, the
// length, the orientation and the resolution tags, and for a raw file whose
// IFD0 is a preview the full image's sub-directory. The same directory walk
// reads the EXIF block of a JPEG.
#include "picture/header/HeaderReaders.h"

#include <limits>

namespace pixmetra::header {

namespace {

constexpr std::uint16_t kTiffMagic = 42;
constexpr std::uint16_t kBigTiffMagic = 43;
constexpr std::uint16_t kBigTiffOffsetSize = 8;
constexpr std::uint16_t kTagNewSubfileType = 0x00FE;
constexpr std::uint16_t kTagImageWidth = 0x0100;
constexpr std::uint16_t kTagImageLength = 0x0101;
constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTagXResolution = 0x011A;
constexpr std::uint16_t kTagYResolution = 0x011B;
constexpr std::uint16_t kTagResolutionUnit = 0x0128;
constexpr std::uint16_t kTagSubIfds = 0x014A;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeRational = 5;
constexpr std::uint16_t kTypeIfd = 13;
constexpr std::uint16_t kTypeLong8 = 16;
constexpr std::uint16_t kTypeIfd8 = 18;
// NewSubfileType bit 0: a reduced-resolution copy, such as a raw file's
// preview in front of its full image.
constexpr std::uint32_t kReducedResolution = 1;
// ResolutionUnit: 1 states only an aspect ratio; 2, the default, is the inch.
constexpr std::uint32_t kUnitInch = 2;
constexpr std::uint32_t kUnitCentimetre = 3;
// Sub-directories looked at for the full image; a raw file has a few.
constexpr int kMaxSubIfds = 16;

// Where a directory's parts lie: classic TIFF has 16-bit entry counts,
// 12-byte entries and 32-bit offsets, BigTIFF 64-bit counts, 20-byte entries
// and 64-bit offsets.
struct Layout {
    bool big = false;
    std::uint64_t countLength = 2;
    std::uint64_t entryLength = 12;
    std::uint64_t valueOffset = 8;  // in an entry
    std::uint64_t firstIfdAt = 4;
};

// TIFF data within [base, base + length) of the source; reads outside fail.
class TiffData {
public:
    TiffData(ByteSource& source, std::uint64_t base, std::uint64_t length)
        : m_source(source), m_nBase(base), m_nLength(length)
    {
    }

    // False when neither classic TIFF nor BigTIFF; bigTiff tells which.
    bool ReadHeader()
    {
        if (Matches(m_source, m_nBase, "II", 2) && m_nLength >= 2) {
            m_endian = Endian::Little;
        } else if (Matches(m_source, m_nBase, "MM", 2) && m_nLength >= 2) {
            m_endian = Endian::Big;
        } else {
            return false;
        }
        const std::optional<std::uint16_t> magic = U16(2);
        if (magic && *magic == kBigTiffMagic) {
            const std::optional<std::uint16_t> offsetSize = U16(4);
            if (!offsetSize || *offsetSize != kBigTiffOffsetSize)
                return false;
            m_layout = Layout{true, 8, 20, 12, 8};
            return true;
        }
        return magic && *magic == kTiffMagic;
    }

    const Layout& Shape() const { return m_layout; }

    std::optional<std::uint16_t> U16(std::uint64_t offset)
    {
        if (!Within(offset, 2))
            return std::nullopt;
        return ReadU16(m_source, m_nBase + offset, m_endian);
    }
    std::optional<std::uint32_t> U32(std::uint64_t offset)
    {
        if (!Within(offset, 4))
            return std::nullopt;
        return ReadU32(m_source, m_nBase + offset, m_endian);
    }
    std::optional<std::uint64_t> U64(std::uint64_t offset)
    {
        const std::optional<std::uint32_t> first = U32(offset);
        const std::optional<std::uint32_t> second = U32(offset + 4);
        if (!first || !second)
            return std::nullopt;
        return m_endian == Endian::Little ? (std::uint64_t{*second} << 32) | *first
                                          : (std::uint64_t{*first} << 32) | *second;
    }
    // An offset or count: 32-bit in classic TIFF, 64-bit in BigTIFF.
    std::optional<std::uint64_t> Word(std::uint64_t offset)
    {
        if (m_layout.big)
            return U64(offset);
        const std::optional<std::uint32_t> value = U32(offset);
        return value ? std::optional<std::uint64_t>(*value) : std::nullopt;
    }

private:
    bool Within(std::uint64_t offset, std::uint64_t count) const
    {
        return offset <= m_nLength && count <= m_nLength - offset;
    }

    ByteSource& m_source;
    std::uint64_t m_nBase;
    std::uint64_t m_nLength;
    Endian m_endian = Endian::Little;
    Layout m_layout;
};

struct IfdTags {
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    std::optional<std::uint32_t> orientation;
    std::uint32_t subfileType = 0;
    std::uint64_t subIfds = 0;  // where the SubIFDs offsets lie, 0: none
    std::uint64_t subIfdCount = 0;
    // Where the resolution entries lie, 0: none; their values are read only
    // when asked for.
    std::uint64_t xResolution = 0;
    std::uint64_t yResolution = 0;
    std::optional<std::uint32_t> resolutionUnit;  // 0 when unreadable
    bool shortRead = false;                       // the directory ran past the data
};

// The entry's SHORT, LONG or LONG8 value of count one or more: its first
// value, when it fits 32 bits.
std::optional<std::uint32_t> EntryValue(TiffData& tiff, std::uint64_t entry)
{
    const Layout& shape = tiff.Shape();
    const std::optional<std::uint16_t> type = tiff.U16(entry + 2);
    const std::optional<std::uint64_t> count = tiff.Word(entry + 4);
    if (!type || !count || *count == 0)
        return std::nullopt;
    if (*type == kTypeShort)
        return tiff.U16(entry + shape.valueOffset);
    if (*type == kTypeLong)
        return tiff.U32(entry + shape.valueOffset);
    if (*type == kTypeLong8 && shape.big) {
        const std::optional<std::uint64_t> value = tiff.U64(entry + shape.valueOffset);
        if (value && *value <= std::numeric_limits<std::uint32_t>::max())
            return static_cast<std::uint32_t>(*value);
    }
    return std::nullopt;
}

// Where the SubIFDs entry's offsets lie: in the entry when they fit there,
// else at the offset it holds.
void ReadSubIfdsEntry(TiffData& tiff, std::uint64_t entry, IfdTags& tags)
{
    const Layout& shape = tiff.Shape();
    const std::optional<std::uint16_t> type = tiff.U16(entry + 2);
    const std::optional<std::uint64_t> count = tiff.Word(entry + 4);
    if (!type || !count || *count == 0)
        return;
    const std::uint64_t each = (*type == kTypeLong8 || *type == kTypeIfd8) ? 8 : 4;
    if (each == 4 && *type != kTypeLong && *type != kTypeIfd)
        return;
    if (each == 8 && !shape.big)
        return;
    const std::uint64_t inEntry = shape.big ? 8 : 4;
    tags.subIfdCount = *count;
    if (*count * each <= inEntry) {
        tags.subIfds = entry + shape.valueOffset;
    } else if (const std::optional<std::uint64_t> at = tiff.Word(entry + shape.valueOffset)) {
        tags.subIfds = *at;
    }
}

IfdTags ReadIfd(TiffData& tiff, std::uint64_t ifd)
{
    const Layout& shape = tiff.Shape();
    IfdTags tags;
    const std::optional<std::uint64_t> count = shape.big ? tiff.U64(ifd) : [&]() -> std::optional<std::uint64_t> {
        const std::optional<std::uint16_t> small = tiff.U16(ifd);
        return small ? std::optional<std::uint64_t>(*small) : std::nullopt;
    }();
    if (!count) {
        tags.shortRead = true;
        return tags;
    }
    const std::uint64_t entries = *count < std::uint64_t(kMaxIfdEntries) ? *count : std::uint64_t(kMaxIfdEntries);
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = ifd + shape.countLength + i * shape.entryLength;
        const std::optional<std::uint16_t> tag = tiff.U16(entry);
        // The whole entry, so that a cut one is not taken as absent.
        if (!tag || !tiff.U16(entry + shape.entryLength - 2)) {
            tags.shortRead = true;
            break;
        }
        switch (*tag) {
        case kTagNewSubfileType: tags.subfileType = EntryValue(tiff, entry).value_or(0); break;
        case kTagImageWidth: tags.width = EntryValue(tiff, entry); break;
        case kTagImageLength: tags.height = EntryValue(tiff, entry); break;
        case kTagOrientation: tags.orientation = EntryValue(tiff, entry); break;
        case kTagSubIfds: ReadSubIfdsEntry(tiff, entry, tags); break;
        case kTagXResolution: tags.xResolution = entry; break;
        case kTagYResolution: tags.yResolution = entry; break;
        case kTagResolutionUnit: tags.resolutionUnit = EntryValue(tiff, entry).value_or(0); break;
        default: break;
        }
    }
    return tags;
}

std::optional<std::uint64_t> FirstIfd(TiffData& tiff)
{
    return tiff.Word(tiff.Shape().firstIfdAt);
}

// The entry's first RATIONAL, none when its denominator is zero. Its eight
// bytes sit at an offset in classic TIFF and in the entry in BigTIFF.
std::optional<double> EntryRational(TiffData& tiff, std::uint64_t entry)
{
    const Layout& shape = tiff.Shape();
    const std::optional<std::uint16_t> type = tiff.U16(entry + 2);
    const std::optional<std::uint64_t> count = tiff.Word(entry + 4);
    if (!type || !count || *type != kTypeRational || *count == 0)
        return std::nullopt;
    std::uint64_t at = entry + shape.valueOffset;
    if (!shape.big) {
        const std::optional<std::uint32_t> offset = tiff.U32(at);
        if (!offset)
            return std::nullopt;
        at = *offset;
    }
    const std::optional<std::uint32_t> numerator = tiff.U32(at);
    const std::optional<std::uint32_t> denominator = tiff.U32(at + 4);
    if (!numerator || !denominator || *denominator == 0)
        return std::nullopt;
    return double(*numerator) / double(*denominator);
}

std::optional<StoredDpi> Resolution(TiffData& tiff, const IfdTags& tags)
{
    if (tags.xResolution == 0 || tags.yResolution == 0)
        return std::nullopt;
    const std::uint32_t unit = tags.resolutionUnit.value_or(kUnitInch);
    if (unit != kUnitInch && unit != kUnitCentimetre)
        return std::nullopt;
    const std::optional<double> x = EntryRational(tiff, tags.xResolution);
    const std::optional<double> y = EntryRational(tiff, tags.yResolution);
    if (!x || !y)
        return std::nullopt;
    return DpiFromDensity(*x, *y, unit == kUnitInch ? DensityUnit::Inch : DensityUnit::Centimetre);
}

int ValidOrientation(const std::optional<std::uint32_t>& orientation)
{
    return orientation && *orientation >= 1 && *orientation <= 8 ? static_cast<int>(*orientation) : 1;
}

// A raw file (DNG and the TIFF-based camera formats) puts a small preview in
// IFD0, marked as reduced-resolution, and the full image in a sub-directory:
// the size is the full image's, never the preview's.
IfdTags FullImage(TiffData& tiff, const IfdTags& first)
{
    if (!(first.subfileType & kReducedResolution) || first.subIfds == 0)
        return first;
    const std::uint64_t each = tiff.Shape().big ? 8 : 4;
    const std::uint64_t count = first.subIfdCount < std::uint64_t(kMaxSubIfds) ? first.subIfdCount : kMaxSubIfds;
    // Without a readable full image there is no size: the preview's would
    // be a silently wrong answer.
    IfdTags best;
    std::uint64_t bestPixels = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::optional<std::uint64_t> at = tiff.Word(first.subIfds + i * each);
        if (!at) {
            best.shortRead = true;
            break;
        }
        const IfdTags sub = ReadIfd(tiff, *at);
        if (sub.shortRead)
            best.shortRead = true;
        if (!sub.width || !sub.height || (sub.subfileType & kReducedResolution))
            continue;
        const std::uint64_t pixels = std::uint64_t{*sub.width} * *sub.height;
        if (pixels > bestPixels) {
            bestPixels = pixels;
            const bool shortRead = best.shortRead;
            best = sub;
            best.shortRead = shortRead;
        }
    }
    // The orientation is the file's, in IFD0.
    if (best.width && !best.orientation)
        best.orientation = first.orientation;
    return best;
}

}  // namespace

TiffFacts ReadTiffFacts(ByteSource& source, std::uint64_t base, std::uint64_t length)
{
    TiffFacts facts;
    TiffData tiff(source, base, length);
    if (!tiff.ReadHeader())
        return facts;
    const std::optional<std::uint64_t> ifd = FirstIfd(tiff);
    if (!ifd)
        return facts;
    const IfdTags tags = ReadIfd(tiff, *ifd);
    facts.orientation = ValidOrientation(tags.orientation);
    facts.storedDpi = Resolution(tiff, tags);
    return facts;
}

int TiffOrientation(ByteSource& source, std::uint64_t base, std::uint64_t length)
{
    TiffData tiff(source, base, length);
    if (!tiff.ReadHeader())
        return 1;
    const std::optional<std::uint64_t> ifd = FirstIfd(tiff);
    return ifd ? ValidOrientation(ReadIfd(tiff, *ifd).orientation) : 1;
}

HeaderResult ReadTiff(ByteSource& source)
{
    TiffData tiff(source, 0, std::numeric_limits<std::uint64_t>::max());
    if (!tiff.ReadHeader())
        return Failure(HeaderError::Unsupported, ImageFormat::Tiff, "weder klassisches TIFF noch BigTIFF");
    const std::optional<std::uint64_t> ifd = FirstIfd(tiff);
    if (!ifd)
        return ShortRead(source, ImageFormat::Tiff);
    const IfdTags first = ReadIfd(tiff, *ifd);
    // A directory cut short may have lost the tags that tell a preview.
    if (first.shortRead)
        return ShortRead(source, ImageFormat::Tiff);
    const IfdTags tags = FullImage(tiff, first);
    if (!tags.width || !tags.height) {
        if (tags.shortRead)
            return ShortRead(source, ImageFormat::Tiff);
        return Failure(HeaderError::Malformed, ImageFormat::Tiff, "Breite oder Höhe fehlt im ersten Verzeichnis");
    }
    HeaderResult result = SizeFound(ImageFormat::Tiff, *tags.width, *tags.height, ValidOrientation(first.orientation));
    // The full image's own resolution, else the file's in IFD0, as the
    // orientation is.
    if (result) {
        result.header.storedDpi = Resolution(tiff, tags);
        if (!result.header.storedDpi)
            result.header.storedDpi = Resolution(tiff, first);
    }
    return result;
}

}  // namespace pixmetra::header
