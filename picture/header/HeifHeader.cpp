// HEIF (HEIC) and AVIF: ISO base media boxes. The primary item's size is
// its ispe property, cut by its clean aperture (clap), which comes before
// any turn; its irot and imir properties, in the order the item lists them,
// turn it as an EXIF orientation would.
#include "picture/header/HeaderReaders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace pixmetra::header {

namespace {

constexpr std::uint64_t kBoxHeader = 8;
constexpr std::uint64_t kLargeSize = 8;
constexpr std::uint64_t kFullBoxHeader = 4;  // version and flags
// Boxes looked at on one level; real files have a handful.
constexpr int kMaxBoxes = 1024;
// Properties and associations looked at; a phone's photo has some dozens,
// a grid two or three for each of its tiles, listed before the grid's own.
// Each costs a byte or two of reading.
constexpr int kMaxProperties = 65536;

// One box as ReadBox fills it, in absolute source positions: the contents lie in [body, end), and
// end is where the next box on the same level starts. The values count only after Walk::Found.
struct Box {
    std::uint64_t start = 0;
    std::uint64_t body = 0;  // after the header
    std::uint64_t end = 0;
    char type[4] = {};
    bool Is(const char* name) const
    {
        return type[0] == name[0] && type[1] == name[1] && type[2] == name[2] && type[3] == name[3];
    }
};

// End means pos reached the limit, Short that the source gave too few bytes, Broken that a stated
// length cannot be right or that too many boxes were passed.
enum class Walk { Found, End, Short, Broken };

// The box at pos within [pos, limit).
Walk ReadBox(ByteSource& source, std::uint64_t pos, std::uint64_t limit, Box& box)
{
    if (pos >= limit)
        return Walk::End;
    const std::optional<std::uint32_t> size = ReadU32(source, pos, Endian::Big);
    std::uint8_t type[4] = {};
    if (!size || !source.Read(pos + 4, type, sizeof type))
        return Walk::Short;
    box.start = pos;
    box.body = pos + kBoxHeader;
    std::uint64_t length = *size;
    // A size of 1 says that the real length follows the type as 64 bits, so the body starts 16
    // bytes after pos instead of 8.
    if (*size == 1) {
        const std::optional<std::uint32_t> high = ReadU32(source, pos + kBoxHeader, Endian::Big);
        const std::optional<std::uint32_t> low = ReadU32(source, pos + kBoxHeader + 4, Endian::Big);
        if (!high || !low)
            return Walk::Short;
        length = (std::uint64_t{*high} << 32) | *low;
        box.body += kLargeSize;
    } else if (*size == 0) {
        length = limit - pos;  // to the end of the enclosing box
    }
    // A box must hold its own header and stay inside its parent. The lower bound keeps end beyond
    // pos, so a walk moves forward; a stated size of 4 is refused here. Comparing with limit -
    // pos, not pos + length with limit, keeps a huge 64-bit length from overflowing.
    if (length < box.body - pos || length > limit - pos)
        return Walk::Broken;
    box.end = pos + length;
    for (int i = 0; i < 4; ++i)
        box.type[i] = static_cast<char>(type[i]);
    return Walk::Found;
}

// The first box of type name within [from, limit).
Walk FindBox(ByteSource& source, std::uint64_t from, std::uint64_t limit, const char* name, Box& found)
{
    // Siblings lie end to end, so the end of one box is the position of the next. A miss returns
    // the reason the walk stopped, and found then holds whatever was read last.
    std::uint64_t pos = from;
    for (int i = 0; i < kMaxBoxes; ++i) {
        const Walk walk = ReadBox(source, pos, limit, found);
        if (walk != Walk::Found)
            return walk;
        if (found.Is(name))
            return Walk::Found;
        pos = found.end;
    }
    return Walk::Broken;
}

// A turn or mirror as a 2 x 2 matrix on (x, y), y pointing down.
using Turn = std::array<int, 4>;

// The matrices are stored row by row, and the product a * b applies b first, then a. A later step
// therefore goes in as a, with the turn so far as b.
Turn Times(const Turn& a, const Turn& b)
{
    return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3]};
}

// What each EXIF orientation does to the stored picture to show it upright.
constexpr std::array<Turn, 8> kOrientationTurns = {{
    {1, 0, 0, 1},    // 1
    {-1, 0, 0, 1},   // 2 mirrored left to right
    {-1, 0, 0, -1},  // 3 half a turn
    {1, 0, 0, -1},   // 4 mirrored top to bottom
    {0, 1, 1, 0},    // 5 transposed
    {0, -1, 1, 0},   // 6 a quarter clockwise
    {0, -1, -1, 0},  // 7 transversed
    {0, 1, -1, 0},   // 8 a quarter anticlockwise
}};

// Turns the matrix back into an EXIF number, the table index plus 1. The eight entries are closed
// under Times, so a product of them is found again, and the 1 at the end is only a fallback.
int OrientationOf(const Turn& turn)
{
    for (std::size_t i = 0; i < kOrientationTurns.size(); ++i) {
        if (kOrientationTurns[i] == turn)
            return static_cast<int>(i) + 1;
    }
    return 1;
}

// The item that pitm names and the properties that ipma lists for it. The order matters, as a
// mirror after a turn differs from a turn after a mirror.
struct Primary {
    std::uint32_t item = 0;
    std::vector<std::uint32_t> properties;  // 1-based indices into ipco, in order
};

HeaderResult Broken(const std::string& detail, ImageFormat format)
{
    return Failure(HeaderError::Malformed, format, detail);
}

// Walks the ipma entries up to the primary item's and collects its property indices. Entries have
// no fixed size, so those of other items are read through as well. False when a read falls short,
// the association limit is passed or the item is not listed.
bool ReadAssociations(ByteSource& source, const Box& ipma, Primary& primary)
{
    const std::optional<std::uint8_t> version = ReadU8(source, ipma.body);
    // These four bytes include the version as the top byte; only the lowest flag bit is tested, so
    // the version does not disturb it.
    const std::optional<std::uint32_t> flags = ReadU32(source, ipma.body, Endian::Big);
    const std::optional<std::uint32_t> entries = ReadU32(source, ipma.body + kFullBoxHeader, Endian::Big);
    if (!version || !flags || !entries)
        return false;
    const bool wideIndex = (*flags & 1) != 0;
    std::uint64_t pos = ipma.body + kFullBoxHeader + 4;
    int seen = 0;
    // The stated entry count is not enough to stop on: the end of the box bounds the loop too.
    for (std::uint32_t e = 0; e < *entries && pos < ipma.end; ++e) {
        std::uint32_t item = 0;
        if (*version < 1) {
            const std::optional<std::uint16_t> id = ReadU16(source, pos, Endian::Big);
            if (!id)
                return false;
            item = *id;
            pos += 2;
        } else {
            const std::optional<std::uint32_t> id = ReadU32(source, pos, Endian::Big);
            if (!id)
                return false;
            item = *id;
            pos += 4;
        }
        const std::optional<std::uint8_t> count = ReadU8(source, pos);
        if (!count)
            return false;
        pos += 1;
        for (int a = 0; a < *count; ++a) {
            // Counts the associations across the entries, not per item, so the limit bounds the
            // whole walk.
            if (++seen > kMaxProperties)
                return false;
            std::uint32_t index = 0;
            if (wideIndex) {
                const std::optional<std::uint16_t> value = ReadU16(source, pos, Endian::Big);
                if (!value)
                    return false;
                // The top bit marks a property as essential and is no part of the index. In the
                // one-byte form below, 0x83 gives index 3.
                index = *value & 0x7FFF;
                pos += 2;
            } else {
                const std::optional<std::uint8_t> value = ReadU8(source, pos);
                if (!value)
                    return false;
                index = *value & 0x7F;
                pos += 1;
            }
            // Index 0 stands for no property; real indices start at 1.
            if (item == primary.item && index != 0)
                primary.properties.push_back(index);
        }
        // The first entry for the item settles it, even with an empty list; later entries are not
        // read.
        if (item == primary.item)
            return true;
    }
    return !primary.properties.empty();
}

// A clean aperture: its size and the offset of its centre from the
// picture's, each a fraction.
struct Aperture {
    double width = 0;
    double height = 0;
    double horizontalOffset = 0;
    double verticalOffset = 0;
};

std::optional<Aperture> ReadAperture(ByteSource& source, const Box& clap)
{
    std::array<std::uint32_t, 8> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::optional<std::uint32_t> value = ReadU32(source, clap.body + 4 * i, Endian::Big);
        if (!value)
            return std::nullopt;
        v[i] = *value;
    }
    if (v[1] == 0 || v[3] == 0 || v[5] == 0 || v[7] == 0)
        return std::nullopt;
    // The sizes are unsigned, the offsets signed.
    Aperture a;
    a.width = double(v[0]) / double(v[1]);
    a.height = double(v[2]) / double(v[3]);
    a.horizontalOffset = double(std::int32_t(v[4])) / double(v[5]);
    a.verticalOffset = double(std::int32_t(v[6])) / double(v[7]);
    return a;
}

// The pixels of a side of length that an aperture of clean pixels keeps,
// centred offset from the middle; rounded as libheif cuts them, so that
// the count is the decoded picture's.
std::uint64_t Kept(std::uint64_t length, double clean, double offset)
{
    const double first = std::trunc(offset + (double(length) - 1.0) / 2.0 - (clean - 1.0) / 2.0);
    const double last = std::floor(clean - 1.0 + first + 0.5);
    const double from = std::max(0.0, first);
    const double to = std::min(double(length) - 1.0, last);
    return to < from ? length : std::uint64_t(to - from + 1.0);
}

std::optional<std::uint32_t> ReadItemId(ByteSource& source, std::uint64_t pos, int version)
{
    if (version == 0) {
        const std::optional<std::uint16_t> id = ReadU16(source, pos, Endian::Big);
        return id ? std::optional<std::uint32_t>(*id) : std::nullopt;
    }
    return ReadU32(source, pos, Endian::Big);
}

}  // namespace

std::optional<std::uint64_t> ReadHeifTiles(ByteSource& source)
{
    const std::uint64_t kEnd = std::numeric_limits<std::uint64_t>::max();
    Box meta;
    if (FindBox(source, 0, kEnd, "meta", meta) != Walk::Found)
        return std::nullopt;
    const std::uint64_t children = meta.body + kFullBoxHeader;
    Box pitm;
    if (FindBox(source, children, meta.end, "pitm", pitm) != Walk::Found)
        return std::nullopt;
    const std::optional<std::uint8_t> pitmVersion = ReadU8(source, pitm.body);
    if (!pitmVersion)
        return std::nullopt;
    const std::optional<std::uint32_t> primary = ReadItemId(source, pitm.body + kFullBoxHeader, *pitmVersion);
    if (!primary)
        return std::nullopt;
    Box iref;
    switch (FindBox(source, children, meta.end, "iref", iref)) {
    case Walk::Found: break;
    case Walk::End: return 0;  // no references: a picture of one piece
    case Walk::Short:
    case Walk::Broken: return std::nullopt;
    }
    const std::optional<std::uint8_t> version = ReadU8(source, iref.body);
    if (!version)
        return std::nullopt;
    const std::uint64_t idBytes = *version == 0 ? 2 : 4;
    // Each reference box names the item it starts from, then how many it
    // points to; a grid points to its tiles as "dimg".
    std::uint64_t tiles = 0;
    std::uint64_t pos = iref.body + kFullBoxHeader;
    for (int i = 0; i < kMaxBoxes; ++i) {
        Box reference;
        const Walk walk = ReadBox(source, pos, iref.end, reference);
        if (walk == Walk::End)
            return tiles;
        if (walk != Walk::Found)
            return std::nullopt;
        if (reference.Is("dimg")) {
            const std::optional<std::uint32_t> from = ReadItemId(source, reference.body, *version);
            const std::optional<std::uint16_t> count = ReadU16(source, reference.body + idBytes, Endian::Big);
            if (!from || !count)
                return std::nullopt;
            if (*from == *primary)
                tiles += *count;
        }
        pos = reference.end;
    }
    return std::nullopt;
}

HeaderResult ReadHeif(ByteSource& source, ImageFormat format)
{
    const std::uint64_t kEnd = std::numeric_limits<std::uint64_t>::max();
    Box meta;
    switch (FindBox(source, 0, kEnd, "meta", meta)) {
    case Walk::Found: break;
    case Walk::Short:
    case Walk::End: return ShortRead(source, format);
    case Walk::Broken: return Broken("Kastenstruktur beschädigt", format);
    }
    const std::uint64_t children = meta.body + kFullBoxHeader;
    Box pitm;
    Box iprp;
    if (FindBox(source, children, meta.end, "pitm", pitm) != Walk::Found)
        return source.LimitReached() || source.Failed() ? ShortRead(source, format)
                                                        : Broken("kein Hauptbild angegeben", format);
    if (FindBox(source, children, meta.end, "iprp", iprp) != Walk::Found)
        return Broken("keine Bildeigenschaften", format);
    Primary primary;
    const std::optional<std::uint8_t> pitmVersion = ReadU8(source, pitm.body);
    if (!pitmVersion)
        return ShortRead(source, format);
    if (*pitmVersion == 0) {
        const std::optional<std::uint16_t> id = ReadU16(source, pitm.body + kFullBoxHeader, Endian::Big);
        if (!id)
            return ShortRead(source, format);
        primary.item = *id;
    } else {
        const std::optional<std::uint32_t> id = ReadU32(source, pitm.body + kFullBoxHeader, Endian::Big);
        if (!id)
            return ShortRead(source, format);
        primary.item = *id;
    }
    Box ipco;
    Box ipma;
    if (FindBox(source, iprp.body, iprp.end, "ipco", ipco) != Walk::Found ||
        FindBox(source, iprp.body, iprp.end, "ipma", ipma) != Walk::Found)
        return Broken("keine Bildeigenschaften", format);
    if (!ReadAssociations(source, ipma, primary))
        return ShortRead(source, format);

    // The properties by their index, each looked at once, in the item's order.
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    std::optional<Aperture> aperture;
    Turn turn = kOrientationTurns[0];
    for (const std::uint32_t index : primary.properties) {
        std::uint64_t pos = ipco.body;
        Box property;
        bool found = false;
        for (std::uint32_t i = 1; i <= index && i <= std::uint32_t(kMaxBoxes); ++i) {
            if (ReadBox(source, pos, ipco.end, property) != Walk::Found)
                break;
            if (i == index)
                found = true;
            pos = property.end;
        }
        if (!found)
            continue;
        if (property.Is("ispe") && !width) {
            width = ReadU32(source, property.body + kFullBoxHeader, Endian::Big);
            height = ReadU32(source, property.body + kFullBoxHeader + 4, Endian::Big);
        } else if (property.Is("clap") && !aperture) {
            aperture = ReadAperture(source, property);
        } else if (property.Is("irot")) {
            const int quarters = ReadU8(source, property.body).value_or(0) & 3;
            // Anticlockwise quarter turns.
            for (int q = 0; q < quarters; ++q)
                turn = Times(kOrientationTurns[7], turn);
        } else if (property.Is("imir")) {
            const bool topToBottom = (ReadU8(source, property.body).value_or(0) & 1) != 0;
            turn = Times(kOrientationTurns[topToBottom ? 3 : 1], turn);
        }
    }
    if (!width || !height)
        return Broken("das Hauptbild hat keine Grösse (ispe)", format);
    if (aperture && aperture->width >= 1 && aperture->height >= 1)
        return SizeFound(format, Kept(*width, aperture->width, aperture->horizontalOffset),
                         Kept(*height, aperture->height, aperture->verticalOffset), OrientationOf(turn));
    return SizeFound(format, *width, *height, OrientationOf(turn));
}

}  // namespace pixmetra::header
