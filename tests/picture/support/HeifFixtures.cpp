/*
 * Gets real HEVC data from the heif-enc program and shapes HEIC files around it, box by box.
 * WithCleanAperture and WithTurn edit the bytes they are given: the first inserts bytes and then
 * mends the box sizes and file offsets, the second swaps one property for another of equal size.
 * GridHeic and WithThumbnail instead lift the coded picture out with CodedPicture and write a new
 * file around it. All of this leans on the layout heif-enc writes; when a check finds another one,
 * the test gets a failure and the caller an empty array.
 */
#include "tests/picture/support/HeifFixtures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pixmetra::test {
namespace {

// Big-endian, so 00 00 00 10 gives 16. The bytes are read as unsigned because a negative char
// would spoil the OR. Bounds are the caller's business.
std::uint32_t U32At(const QByteArray& bytes, int at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData() + at);
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint32_t U16At(const QByteArray& bytes, int at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData() + at);
    return std::uint32_t(p[0]) << 8 | p[1];
}

void PutU32(QByteArray& bytes, int at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

QByteArray U32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    PutU32(bytes, 0, value);
    return bytes;
}

QByteArray U16(std::uint32_t value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(value >> 8);
    bytes[1] = char(value);
    return bytes;
}

// The size field counts the 8 bytes of size and type too: a body of 32 bytes makes a box of 40.
QByteArray Box(const char* type, const QByteArray& body)
{
    return U32(std::uint32_t(body.size() + 8)) + QByteArray(type, 4) + body;
}

// The body starts with a version byte and three flag bytes, here zero. Fields thus begin 12 bytes
// into such a box and 8 into a plain one, hence the +12 and +8 in the searches.
QByteArray FullBox(const char* type, int version, const QByteArray& body)
{
    return Box(type, QByteArray(1, char(version)) + QByteArray(3, '\0') + body);
}

// Positions in the whole file: start is the first byte of the size field, end one past the box.
struct Found {
    int start = 0;
    int end = 0;
};

// The first box of type within [from, to).
std::optional<Found> Find(const QByteArray& bytes, int from, int to, const char* type)
{
    for (int at = from; at + 8 <= to;) {
        const int size = int(U32At(bytes, at));
        // A size of 0 would stall the walk. The special sizes 0 (to the end) and 1 (64-bit size
        // follows) are not followed, and sizes from 2^31 up turn negative and stop here too.
        if (size < 8 || at + size > to)
            return std::nullopt;
        if (bytes.mid(at + 4, 4) == type)
            return Found{at, at + size};
        at += size;
    }
    return std::nullopt;
}

// One picture as heif-enc codes it: its hvcC and colr properties and its
// coded data.
struct Coded {
    // hvcC and colr are whole boxes, header included, ready to paste into a new ipco. colr is
    // empty when the source has none.
    QByteArray hvcC;
    QByteArray colr;
    QByteArray data;
};

// Each search runs only if its parent box was found, so the empty array of a failed EncodeHeic
// falls through to the check below and gives nullopt.
std::optional<Coded> CodedPicture(const QByteArray& one)
{
    const std::optional<Found> meta = Find(one, 0, one.size(), "meta");
    const std::optional<Found> iprp = meta ? Find(one, meta->start + 12, meta->end, "iprp") : std::nullopt;
    const std::optional<Found> iloc = meta ? Find(one, meta->start + 12, meta->end, "iloc") : std::nullopt;
    const std::optional<Found> ipco = iprp ? Find(one, iprp->start + 8, iprp->end, "ipco") : std::nullopt;
    const std::optional<Found> hvcC = ipco ? Find(one, ipco->start + 8, ipco->end, "hvcC") : std::nullopt;
    const std::optional<Found> colr = ipco ? Find(one, ipco->start + 8, ipco->end, "colr") : std::nullopt;
    // iloc version 0, 4-byte offsets, lengths and base offset, one item of one extent.
    if (!hvcC || !iloc || one[iloc->start + 8] != 0 || U16At(one, iloc->start + 12) != 0x4440 ||
        U16At(one, iloc->start + 14) != 1 || U16At(one, iloc->start + 24) != 1) {
        ADD_FAILURE() << "not heif-enc's layout for one picture";
        return std::nullopt;
    }
    // Counted from the start of iloc, the item's base offset is at 20, its extent count at 24, the
    // extent's offset at 26 and its length at 30. The data lies at base plus extent offset.
    const std::uint32_t offset = U32At(one, iloc->start + 20) + U32At(one, iloc->start + 26);
    const std::uint32_t length = U32At(one, iloc->start + 30);
    return Coded{one.mid(hvcC->start, hvcC->end - hvcC->start),
                 colr ? one.mid(colr->start, colr->end - colr->start) : QByteArray(),
                 one.mid(int(offset), int(length))};
}

}  // namespace

// Works through files in a temporary folder that is deleted with dir, so the result is read into
// memory before returning. ADD_FAILURE does not end the test: callers must cope with the empty
// array.
QByteArray EncodeHeic(const QImage& image, int quality, int thumbnail)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("in.png");
    const QString heic = dir.filePath("out.heic");
    if (!image.save(png)) {
        ADD_FAILURE() << "no PNG written";
        return {};
    }
    QProcess encode;
    QStringList arguments{"-q", QString::number(quality), "-o", heic, png};
    if (thumbnail > 0)
        arguments << "-t" << QString::number(thumbnail);
    encode.start("heif-enc", arguments);
    // waitForFinished also returns false when the program could not be started, so a machine
    // without heif-enc ends here too.
    if (!encode.waitForFinished(120000) || encode.exitCode() != 0) {
        ADD_FAILURE() << "heif-enc: " << encode.readAllStandardError().toStdString();
        return {};
    }
    QFile file(heic);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no HEIC written";
        return {};
    }
    return file.readAll();
}

// Inserts a clap box at the end of ipco and a one-byte reference to it in the primary item's ipma
// entry, then mends the sizes and offsets this upsets. Old values are read from the untouched heic
// and written to out, so the positions found at the start stay valid for reading.
QByteArray WithCleanAperture(const QByteArray& heic, std::uint32_t width, std::uint32_t height, std::int32_t horizontal,
                             std::int32_t vertical)
{
    const std::optional<Found> meta = Find(heic, 0, heic.size(), "meta");
    const std::optional<Found> pitm = meta ? Find(heic, meta->start + 12, meta->end, "pitm") : std::nullopt;
    const std::optional<Found> iprp = meta ? Find(heic, meta->start + 12, meta->end, "iprp") : std::nullopt;
    const std::optional<Found> iloc = meta ? Find(heic, meta->start + 12, meta->end, "iloc") : std::nullopt;
    const std::optional<Found> ipco = iprp ? Find(heic, iprp->start + 8, iprp->end, "ipco") : std::nullopt;
    const std::optional<Found> ipma = iprp ? Find(heic, iprp->start + 8, iprp->end, "ipma") : std::nullopt;
    // Version 0 means 16-bit item IDs in both boxes; the lowest flag bit of ipma would mean
    // two-byte property indices, which the walk below does not read.
    if (!pitm || !ipco || !ipma || !iloc || heic[pitm->start + 8] != 0 || heic[ipma->start + 8] != 0 ||
        (U32At(heic, ipma->start + 8) & 1) != 0) {
        ADD_FAILURE() << "not heif-enc's layout";
        return {};
    }
    const std::uint32_t primary = U16At(heic, pitm->start + 12);
    // The new property's index: one after the last in ipco.
    std::vector<QByteArray> types;
    for (int at = ipco->start + 8; at < ipco->end; at += int(U32At(heic, at)))
        types.push_back(heic.mid(at + 4, 4));
    const int properties = int(types.size());
    const QByteArray clap = Box("clap", U32(width) + U32(1) + U32(height) + U32(1) + U32(std::uint32_t(horizontal)) +
                                            U32(1) + U32(std::uint32_t(vertical)) + U32(1));
    // ipma version 0, 1-byte indices: the primary item's entry gets one more.
    QByteArray out = heic;
    const int entries = int(U32At(heic, ipma->start + 12));
    int at = ipma->start + 16;
    int countAt = -1;
    // An entry is a two-byte item ID, a count byte and that many one-byte references.
    for (int e = 0; e < entries; ++e) {
        const std::uint32_t item = U16At(heic, at);
        const int count = std::uint8_t(heic[at + 2]);
        if (item == primary)
            countAt = at + 2;
        at += 3 + count;
    }
    if (countAt < 0) {
        ADD_FAILURE() << "the primary item has no properties";
        return {};
    }
    // The clean aperture comes before any turn.
    int insertAt = countAt + 1 + std::uint8_t(heic[countAt]);
    for (int a = countAt + 1; a < countAt + 1 + std::uint8_t(heic[countAt]); ++a) {
        // The top bit marks a property as essential, the other seven are its index from 1, with 0
        // for none: 0x83 names types[2].
        const int index = (std::uint8_t(heic[a]) & 0x7F) - 1;
        if (index >= 0 && index < properties &&
            (types[std::size_t(index)] == "irot" || types[std::size_t(index)] == "imir")) {
            insertAt = a;
            break;
        }
    }
    // ipma is taken to lie behind ipco, so its byte goes in first; the other order would leave
    // insertAt short by the size of clap. With five properties so far, the new reference is 0x86:
    // index 6, essential.
    out[countAt] = char(std::uint8_t(heic[countAt]) + 1);
    out.insert(insertAt, char(0x80 | (properties + 1)));
    out.insert(ipco->end, clap);
    // clap has 40 bytes, so ipco grows by 40, ipma by 1, and iprp and meta, which hold both, by
    // 41. ipma's size field has itself moved by 40; the other three start before both insertions
    // and have not moved.
    const int grown = clap.size() + 1;
    PutU32(out, ipco->start, U32At(heic, ipco->start) + std::uint32_t(clap.size()));
    const int ipmaStart = ipma->start + clap.size();
    PutU32(out, ipmaStart, U32At(heic, ipma->start) + 1);
    PutU32(out, iprp->start, U32At(heic, iprp->start) + std::uint32_t(grown));
    PutU32(out, meta->start, U32At(heic, meta->start) + std::uint32_t(grown));
    // File offsets behind the insertion move: iloc lies before it and keeps
    // its place. Version 0 or 1, offsets, lengths and base offsets (if any)
    // of 4 bytes: each extent's offset moves, whatever its base.
    const int version = heic[iloc->start + 8];
    // One hex digit each for the bytes of an offset, a length and a base offset; the last digit
    // must be 0.
    const std::uint32_t sizes = U16At(heic, iloc->start + 12);
    const int baseBytes = sizes == 0x4440 ? 4 : 0;
    if ((sizes != 0x4400 && sizes != 0x4440) || version > 1) {
        ADD_FAILURE() << "not heif-enc's iloc";
        return {};
    }
    at = iloc->start + 16;
    const int items = int(U16At(heic, iloc->start + 14));
    for (int i = 0; i < items; ++i) {
        at += 2;  // item_ID
        int method = 0;
        if (version == 1) {
            // Method 0 counts from the start of the file, method 1 from the idat box. Places
            // inside idat do not change, so only offsets of method 0 are moved.
            method = int(U16At(heic, at) & 0xF);
            at += 2;
        }
        at += 2 + baseBytes;  // data_reference_index, base_offset
        const int extents = int(U16At(heic, at));
        at += 2;
        for (int e = 0; e < extents; ++e, at += 8) {
            if (method == 0)
                PutU32(out, at, U32At(heic, at) + std::uint32_t(grown));
        }
    }
    return out;
}

// Overwrites in place, so no size or offset needs mending. ipma names properties by index, so the
// items that had pixi now have the turn.
QByteArray WithTurn(const QByteArray& heic, int quarterTurns)
{
    QByteArray bytes = heic;
    // The size field lies 4 bytes before the type. Without a pixi this is -1 - 4 = -5, which the
    // check below catches.
    const int at = bytes.indexOf("pixi") - 4;
    if (at < 0 || bytes.mid(at, 4) != QByteArray("\0\0\0\x10", 4)) {
        ADD_FAILURE() << "heif-enc wrote no pixi property of 16 bytes";
        return {};
    }
    QByteArray irot("\0\0\0\x10irot", 8);
    irot.append(char(quarterTurns)).append(7, '\0');
    bytes.replace(at, 16, irot);
    return bytes;
}

// Codes the tile once and stores a copy per grid cell. For 2 x 2 tiles of 64 x 64, items 1 to 4
// are the tiles and item 5 is the grid of 128 x 128. columns and rows must be 1 to 256, as each is
// stored less one in a byte, and the sides of the whole must fit 16 bits.
QByteArray GridHeic(const QImage& tile, int columns, int rows)
{
    const std::optional<Coded> coded = CodedPicture(EncodeHeic(tile, 50));
    if (!coded)
        return {};
    const QByteArray& data = coded->data;
    const int tiles = columns * rows;
    const int grid = tiles + 1;

    QByteArray infos = U16(std::uint32_t(grid));
    for (int i = 1; i <= tiles; ++i)
        infos += FullBox("infe", 2, U16(std::uint32_t(i)) + U16(0) + "hvc1" + QByteArray(1, '\0'));
    // The tiles are hidden: only the grid is a picture of its own.
    for (int i = 0; i < tiles; ++i) {
        // After the count, each infe of 21 bytes; the last byte of its flags.
        const int at = 2 + i * 21 + 11;
        // For the first tile this is byte 13: count 2, size 4, type 4, version 1 and two flag
        // bytes come before it.
        infos[at] = 1;
    }
    infos += FullBox("infe", 2, U16(std::uint32_t(grid)) + U16(0) + "grid" + QByteArray(1, '\0'));
    QByteArray references = U16(std::uint32_t(grid)) + U16(std::uint32_t(tiles));
    for (int i = 1; i <= tiles; ++i)
        references += U16(std::uint32_t(i));
    const QByteArray gridData = QByteArray(1, '\0') + QByteArray(1, '\0') + QByteArray(1, char(rows - 1)) +
                                QByteArray(1, char(columns - 1)) + U16(std::uint32_t(columns * tile.width())) +
                                U16(std::uint32_t(rows * tile.height()));
    const QByteArray ispeTile =
        FullBox("ispe", 0, U32(std::uint32_t(tile.width())) + U32(std::uint32_t(tile.height())));
    const QByteArray ispeGrid =
        FullBox("ispe", 0, U32(std::uint32_t(columns * tile.width())) + U32(std::uint32_t(rows * tile.height())));
    // Indices follow the order of ipco below: 1 is hvcC (0x81 marks it essential), 2 the tile's
    // size, 3 the grid's. Reordering ipco means changing these numbers.
    QByteArray associations = U32(std::uint32_t(grid));
    for (int i = 1; i <= tiles; ++i)
        associations += U16(std::uint32_t(i)) + QByteArray(1, 2) + QByteArray(1, char(0x81)) + QByteArray(1, 2);
    associations += U16(std::uint32_t(grid)) + QByteArray(1, 1) + QByteArray(1, 3);
    const QByteArray properties =
        Box("iprp", Box("ipco", coded->hvcC + ispeTile + ispeGrid) + FullBox("ipma", 0, associations));

    const QByteArray ftyp = Box("ftyp", QByteArray("heic") + U32(0) + "mif1" + "heic");
    // iloc holds file offsets that depend on the size of meta itself, so meta is built twice: with
    // 0 to measure it, then with the real start. An offset takes 4 bytes whatever its value, so
    // both have the same size.
    const auto metaWith = [&](std::uint32_t dataStart) {
        QByteArray locations = QByteArray(1, char(0x44)) + QByteArray(1, '\0') + U16(std::uint32_t(grid));
        for (int i = 1; i <= tiles; ++i)
            locations += U16(std::uint32_t(i)) + U16(0) + U16(0) + U16(1) +
                         U32(dataStart + std::uint32_t((i - 1) * data.size())) + U32(std::uint32_t(data.size()));
        // Construction method 1: the grid's data is at offset 0 of idat, not in mdat.
        locations += U16(std::uint32_t(grid)) + U16(1) + U16(0) + U16(1) + U32(0) + U32(std::uint32_t(gridData.size()));
        return FullBox("meta", 0,
                       FullBox("hdlr", 0, U32(0) + "pict" + QByteArray(12, '\0') + QByteArray(1, '\0')) +
                           FullBox("pitm", 0, U16(std::uint32_t(grid))) + FullBox("iloc", 1, locations) +
                           FullBox("iinf", 0, infos) + Box("idat", gridData) +
                           FullBox("iref", 0, Box("dimg", references)) + properties);
    };
    const int metaSize = metaWith(0).size();
    const std::uint32_t dataStart = std::uint32_t(ftyp.size() + metaSize + 8);
    QByteArray mdat;
    for (int i = 0; i < tiles; ++i)
        mdat += data;
    return ftyp + metaWith(dataStart) + Box("mdat", mdat);
}

QByteArray WithThumbnail(const QImage& image, const QImage& thumbnail, int quality)
{
    const std::optional<Coded> primary = CodedPicture(EncodeHeic(image, quality));
    const std::optional<Coded> small = CodedPicture(EncodeHeic(thumbnail, quality));
    if (!primary || !small)
        return {};
    const auto ispe = [](const QImage& of) {
        return FullBox("ispe", 0, U32(std::uint32_t(of.width())) + U32(std::uint32_t(of.height())));
    };
    // Item 1 the picture, 2 its thumbnail. Properties 1 and 2 the picture's
    // hvcC and ispe, 3 and 4 the thumbnail's, 5 and 6 their colr boxes.
    const QByteArray infos = U16(2) + FullBox("infe", 2, U16(1) + U16(0) + "hvc1" + QByteArray(1, '\0')) +
                             FullBox("infe", 2, U16(2) + U16(0) + "hvc1" + QByteArray(1, '\0'));
    // Both or neither: with only one colr box the fixed indices 5 and 6 would not match ipco.
    const bool colours = !primary->colr.isEmpty() && !small->colr.isEmpty();
    const int each = colours ? 3 : 2;
    // Item 1 gets properties 1, 2 and perhaps 5, item 2 gets 3, 4 and perhaps 6; 0x81 and 0x83
    // mark the hvcC boxes as essential.
    QByteArray associations = U32(2) + U16(1) + QByteArray(1, char(each)) + QByteArray(1, char(0x81)) +
                              QByteArray(1, 2) + (colours ? QByteArray(1, 5) : QByteArray()) + U16(2) +
                              QByteArray(1, char(each)) + QByteArray(1, char(0x83)) + QByteArray(1, 4) +
                              (colours ? QByteArray(1, 6) : QByteArray());
    const QByteArray properties = Box("iprp", Box("ipco", primary->hvcC + ispe(image) + small->hvcC + ispe(thumbnail) +
                                                              (colours ? primary->colr + small->colr : QByteArray())) +
                                                  FullBox("ipma", 0, associations));
    const QByteArray ftyp = Box("ftyp", QByteArray("heic") + U32(0) + "mif1" + "heic");
    const auto metaWith = [&](std::uint32_t dataStart) {
        const QByteArray locations =
            QByteArray(1, char(0x44)) + QByteArray(1, '\0') + U16(2) + U16(1) + U16(0) + U16(0) + U16(1) +
            U32(dataStart) + U32(std::uint32_t(primary->data.size())) + U16(2) + U16(0) + U16(0) + U16(1) +
            U32(dataStart + std::uint32_t(primary->data.size())) + U32(std::uint32_t(small->data.size()));
        // The thmb reference runs from the thumbnail, item 2, to the picture, item 1, which pitm
        // names as primary.
        return FullBox("meta", 0,
                       FullBox("hdlr", 0, U32(0) + "pict" + QByteArray(12, '\0') + QByteArray(1, '\0')) +
                           FullBox("pitm", 0, U16(1)) + FullBox("iloc", 1, locations) + FullBox("iinf", 0, infos) +
                           FullBox("iref", 0, Box("thmb", U16(2) + U16(1) + U16(1))) + properties);
    };
    const std::uint32_t dataStart = std::uint32_t(ftyp.size() + metaWith(0).size() + 8);
    return ftyp + metaWith(dataStart) + Box("mdat", primary->data + small->data);
}

}  // namespace pixmetra::test
