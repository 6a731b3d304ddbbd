// TIFF: the byte order, IFD0 and in it the width, the length and the
// orientation tag. The same directory walk reads the EXIF block of a JPEG.
#include "picture/header/HeaderReaders.h"

#include <limits>

namespace pixmetra::header {

namespace {

constexpr std::uint16_t kTiffMagic = 42;
constexpr std::uint16_t kTagImageWidth = 0x0100;
constexpr std::uint16_t kTagImageLength = 0x0101;
constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint64_t kEntryLength = 12;
constexpr std::uint64_t kEntryValueOffset = 8;

// TIFF data within [base, base + length) of the source; reads outside fail.
class TiffData {
public:
    TiffData(ByteSource& source, std::uint64_t base, std::uint64_t length)
        : m_source(source), m_nBase(base), m_nLength(length)
    {
    }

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
        return magic && *magic == kTiffMagic;
    }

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

private:
    bool Within(std::uint64_t offset, std::uint64_t count) const
    {
        return offset <= m_nLength && count <= m_nLength - offset;
    }

    ByteSource& m_source;
    std::uint64_t m_nBase;
    std::uint64_t m_nLength;
    Endian m_endian = Endian::Little;
};

struct Ifd0Tags {
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    std::optional<std::uint32_t> orientation;
    bool shortRead = false;  // the directory ran past the data
};

// The directory's SHORT or LONG value of count one or more: its first value.
std::optional<std::uint32_t> EntryValue(TiffData& tiff, std::uint64_t entry)
{
    const std::optional<std::uint16_t> type = tiff.U16(entry + 2);
    const std::optional<std::uint32_t> count = tiff.U32(entry + 4);
    if (!type || !count || *count == 0)
        return std::nullopt;
    if (*type == kTypeShort)
        return tiff.U16(entry + kEntryValueOffset);
    if (*type == kTypeLong)
        return tiff.U32(entry + kEntryValueOffset);
    return std::nullopt;
}

Ifd0Tags ReadIfd0(TiffData& tiff)
{
    Ifd0Tags tags;
    const std::optional<std::uint32_t> ifd = tiff.U32(4);
    const std::optional<std::uint16_t> count = ifd ? tiff.U16(*ifd) : std::nullopt;
    if (!count) {
        tags.shortRead = true;
        return tags;
    }
    const int entries = *count < kMaxIfdEntries ? *count : kMaxIfdEntries;
    for (int i = 0; i < entries; ++i) {
        const std::uint64_t entry = std::uint64_t{*ifd} + 2 + static_cast<std::uint64_t>(i) * kEntryLength;
        const std::optional<std::uint16_t> tag = tiff.U16(entry);
        if (!tag) {
            tags.shortRead = true;
            break;
        }
        if (*tag == kTagImageWidth) {
            tags.width = EntryValue(tiff, entry);
        } else if (*tag == kTagImageLength) {
            tags.height = EntryValue(tiff, entry);
        } else if (*tag == kTagOrientation) {
            tags.orientation = EntryValue(tiff, entry);
        }
        if (tags.width && tags.height && tags.orientation)
            break;
    }
    return tags;
}

}  // namespace

int TiffOrientation(ByteSource& source, std::uint64_t base, std::uint64_t length)
{
    TiffData tiff(source, base, length);
    if (!tiff.ReadHeader())
        return 1;
    const Ifd0Tags tags = ReadIfd0(tiff);
    if (!tags.orientation || *tags.orientation < 1 || *tags.orientation > 8)
        return 1;
    return static_cast<int>(*tags.orientation);
}

HeaderResult ReadTiff(ByteSource& source)
{
    TiffData tiff(source, 0, std::numeric_limits<std::uint64_t>::max());
    if (!tiff.ReadHeader())
        return Failure(HeaderError::Unsupported, ImageFormat::Tiff, "nur klassisches TIFF wird gelesen");
    const Ifd0Tags tags = ReadIfd0(tiff);
    if (!tags.width || !tags.height) {
        if (tags.shortRead)
            return ShortRead(source, ImageFormat::Tiff);
        return Failure(HeaderError::Malformed, ImageFormat::Tiff, "Breite oder Höhe fehlt im ersten Verzeichnis");
    }
    return SizeFound(ImageFormat::Tiff, *tags.width, *tags.height);
}

}  // namespace pixmetra::header
