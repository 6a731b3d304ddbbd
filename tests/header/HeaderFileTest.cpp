// Header reading from files: the same answers as from the bytes, nothing
// but regular files opened, and the chunked reads bounded.
#include "picture/header/ChunkedSource.h"
#include "picture/header/HeaderReaders.h"
#include "picture/header/ImageHeader.h"
#include "tests/header/HeaderFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <linux/capability.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace pixmetra::test {
namespace {

using HeaderFiles = TempFolderTest;

// The samples are written under their bare names, without an extension, so the format has to come
// from the content in both ways of reading.
TEST_F(HeaderFiles, EverySampleReadsAsFromItsBytes)
{
    for (const HeaderSample& sample : HeaderSamples()) {
        const HeaderResult fromBytes = ReadImageHeader(sample.bytes.data(), sample.bytes.size());
        const HeaderResult fromFile = ReadImageHeaderFile(Write(sample.name, sample.bytes));
        ASSERT_TRUE(fromFile) << sample.name << ": " << fromFile.reason;
        EXPECT_EQ(fromFile.header.format, fromBytes.header.format) << sample.name;
        EXPECT_EQ(fromFile.header.width, fromBytes.header.width) << sample.name;
        EXPECT_EQ(fromFile.header.height, fromBytes.header.height) << sample.name;
        EXPECT_EQ(fromFile.header.orientation, fromBytes.header.orientation) << sample.name;
        // Asserted, not just expected: the lines below dereference both optionals after testing
        // only one.
        ASSERT_EQ(fromFile.header.storedDpi.has_value(), fromBytes.header.storedDpi.has_value()) << sample.name;
        if (fromBytes.header.storedDpi) {
            EXPECT_EQ(fromFile.header.storedDpi->h, fromBytes.header.storedDpi->h) << sample.name;
            EXPECT_EQ(fromFile.header.storedDpi->v, fromBytes.header.storedDpi->v) << sample.name;
        }
    }
}

// Three full-size APP segments and a comment spanning chunk borders before the frame header.
Bytes JpegWithLargeSegments()
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8).Segment(0xE1, ExifPayload(ByteOrder::Big, 6));
    // 65533 is the largest payload a segment can have, as the 16-bit length counts its own two
    // bytes: 65533 + 2 = 65535.
    for (int i = 0; i < 3; ++i)
        w.Segment(0xE2, Bytes(65533, 0xAB));
    w.Segment(0xFE, Bytes(5000, 'c'));
    w.Segment(0xC0, FramePayload(6000, 4000));
    // A mebibyte behind the frame header, which a reader has no need to touch once it has the
    // size.
    w.Zeros(1 << 20);
    return w.Data();
}

// The orientation stands before the large segments and the size after them, so both are right only
// if each length was followed exactly.
TEST_F(HeaderFiles, LargeSegmentsAreSkippedNotRead)
{
    const HeaderResult result = ReadImageHeaderFile(Write("large.jpg", JpegWithLargeSegments()));
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(result.header.width, 6000);
    EXPECT_EQ(result.header.height, 4000);
    EXPECT_EQ(result.header.orientation, 6);
}

// A photo with 30 MB of metadata (an editor's ICC profile and XMP in 460
// full APP2 segments) and many comments: every segment is passed over.
TEST_F(HeaderFiles, ThirtyMegabytesOfMetadataAreSkipped)
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8).Segment(0xE1, ExifPayload(ByteOrder::Little, 8));
    // With the EXIF segment and the comments below, 1 + 460 + 600 = 1061 segments precede the
    // frame header; a lower cap on segments or on the bytes passed over would make this test fail.
    for (int i = 0; i < 460; ++i)
        w.Segment(0xE2, Bytes(65533, static_cast<std::uint8_t>(i)));
    for (int i = 0; i < 600; ++i)
        w.Segment(0xFE, Bytes(40, 'c'));
    w.Segment(0xC0, FramePayload(8256, 5504));
    const HeaderResult result = ReadImageHeaderFile(Write("metadata.jpg", w.Data()));
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(result.header.width, 8256);
    EXPECT_EQ(result.header.height, 5504);
    EXPECT_EQ(result.header.orientation, 8);
}

TEST_F(HeaderFiles, ACutFileNamesItsFormat)
{
    Bytes png = Png(10, 10);
    // The signature, chunk length and type take 8 + 4 + 4 = 16 bytes, so 18 bytes end in the
    // middle of the width: enough to know the format, too little for the size.
    png.resize(18);
    const HeaderResult result = ReadImageHeaderFile(Write("cut.png", png));
    EXPECT_EQ(result.error, HeaderError::Truncated);
    EXPECT_EQ(result.reason, "PNG-Datei: die Datei endet, bevor die Bildgrösse steht");
}

TEST_F(HeaderFiles, MissingFile)
{
    const HeaderResult result = ReadImageHeaderFile(m_dir + "/none.jpg");
    EXPECT_EQ(result.error, HeaderError::CannotOpen);
    // The reasons are compared to the letter here and below, so a change of wording in the reader
    // needs the same change in these tests.
    EXPECT_EQ(result.reason, "Datei nicht gefunden");
}

TEST_F(HeaderFiles, EmptyFile)
{
    const HeaderResult result = ReadImageHeaderFile(Write("empty.jpg", {}));
    EXPECT_EQ(result.error, HeaderError::Truncated);
    EXPECT_EQ(result.reason, "die Datei ist leer");
}

// A folder shares its error code with pipes and devices, but has a reason of its own.
TEST_F(HeaderFiles, FolderIsRefused)
{
    const HeaderResult result = ReadImageHeaderFile(m_dir);
    EXPECT_EQ(result.error, HeaderError::NotRegularFile);
    EXPECT_EQ(result.reason, "ist ein Ordner, keine Bilddatei");
}

// Opening a FIFO without a writer would block a reader for ever.
TEST_F(HeaderFiles, PipeIsRefusedWithoutBlocking)
{
    const std::string fifo = Path("pipe.jpg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const HeaderResult result = ReadImageHeaderFile(fifo);
    EXPECT_EQ(result.error, HeaderError::NotRegularFile);
    EXPECT_EQ(result.reason, "ist keine gewöhnliche Datei (Gerät, Pipe oder Socket)");
}

// /dev/zero opens without trouble and never reaches an end, so it has to be turned down by its
// kind and not by a failed read.
TEST_F(HeaderFiles, DeviceIsRefused)
{
    const HeaderResult result = ReadImageHeaderFile("/dev/zero");
    EXPECT_EQ(result.error, HeaderError::NotRegularFile);
}

// Kernel files tell no size; the reason is what reading them does, never
// "nicht gefunden" or "leer".
TEST_F(HeaderFiles, SizelessSystemFileNamesWhatReadingItDoes)
{
    // Reading starts at address 0 of the process, which is not mapped, so the kernel answers with
    // an I/O error. The auxv file below does give bytes although its size is told as 0.
    const HeaderResult failing = ReadImageHeaderFile("/proc/self/mem");
    EXPECT_EQ(failing.error, HeaderError::ReadFailed);
    EXPECT_EQ(failing.reason, "Lesefehler (Ein-/Ausgabefehler)");
    const HeaderResult giving = ReadImageHeaderFile("/proc/self/auxv");
    EXPECT_EQ(giving.error, HeaderError::NotRegularFile);
    EXPECT_EQ(giving.reason, "ist keine Bilddatei (eine Datei des Systems ohne Grösse)");
}

// The check for a regular file has to look at the link's target, not at the link itself.
TEST_F(HeaderFiles, SymbolicLinkToAFileIsFollowed)
{
    const std::string target = Write("target.gif", Gif(40, 30));
    const std::string link = Path("link.gif");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const HeaderResult result = ReadImageHeaderFile(link);
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(result.header.width, 40);
}

// Root reads every file through two capabilities. Capabilities belong to a
// thread, so this thread sets them aside for a while and takes them back,
// and a test run as root (as CI runs) sees the refusal an ordinary user sees.
class WithoutFileAccessOverride {
public:
    // Saves the thread's capability sets, then lowers a copy. If either call fails, m_active stays
    // false and the destructor changes nothing. An ordinary user lacks both bits already; setting
    // the same sets again succeeds, so the object is active there too.
    WithoutFileAccessOverride()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Both capabilities have numbers below 32 and so lie in the first of the two structs. Only
        // the effective set is cut; the permitted set keeps them, which is what lets the
        // destructor raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    // Must run on the thread that ran the constructor, as the sets belong to that thread.
    ~WithoutFileAccessOverride()
    {
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
    }
    bool Active() const { return m_active; }

private:
    // Version 3 spreads 64 capability bits over two data structs, hence the arrays of two; pid 0
    // means the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_active = false;
};

TEST_F(HeaderFiles, UnreadableFile)
{
    const std::string path = Write("locked.png", Png(10, 10));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    HeaderResult result;
    {
        // The inner block gives the capabilities back before the result is checked, which is why
        // result is declared outside it.
        const WithoutFileAccessOverride asAnyUser;
        ASSERT_TRUE(asAnyUser.Active());
        result = ReadImageHeaderFile(path);
    }
    EXPECT_EQ(result.error, HeaderError::CannotOpen);
    EXPECT_EQ(result.reason, "keine Leseberechtigung");
}

using header::ChunkedSource;
using header::kChunkBytes;

// A fetch over a buffer that counts its calls and bytes.
struct CountingFetch {
    // Not owned: the buffer must outlive this object.
    const Bytes* bytes;
    int calls = 0;
    std::size_t fetched = 0;
    bool fail = false;

    // The returned function holds a pointer to this object, so the object must stay in place as
    // long as a source uses it. It answers like read(): -1 for a failure, 0 at the end, else the
    // number of bytes copied, which may be fewer than asked for. Failed calls are counted too.
    ChunkedSource::Fetch Function()
    {
        return [this](std::uint64_t pos, std::uint8_t* out, std::size_t count) -> long long {
            ++calls;
            if (fail)
                return -1;
            if (pos >= bytes->size())
                return 0;
            const std::size_t n = std::min<std::size_t>(count, bytes->size() - static_cast<std::size_t>(pos));
            std::memcpy(out, bytes->data() + pos, n);
            fetched += n;
            return static_cast<long long>(n);
        };
    }
};

TEST(ChunkedSourceTest, ReadsAcrossChunkBordersAndCachesTheLastChunk)
{
    Bytes bytes(3 * kChunkBytes);
    // Steps of 7 make neighbouring bytes differ, so a read that is off by a few positions shows.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    CountingFetch fetch{&bytes};
    ChunkedSource source(bytes.size(), fetch.Function());
    std::uint8_t out[8] = {};
    // Four bytes on each side of the first border: two chunks, two fetches. The read at
    // kChunkBytes + 10 then lies in the second chunk, which is still held, so the count stays at
    // 2.
    ASSERT_TRUE(source.Read(kChunkBytes - 4, out, sizeof out));
    for (std::size_t i = 0; i < sizeof out; ++i)
        EXPECT_EQ(out[i], bytes[kChunkBytes - 4 + i]);
    EXPECT_EQ(fetch.calls, 2);
    ASSERT_TRUE(source.Read(kChunkBytes + 10, out, 2));
    EXPECT_EQ(fetch.calls, 2);
    // Three bytes are left of the eight asked for; ReadSome gives what there is, where Read wants
    // the full count.
    EXPECT_EQ(source.ReadSome(bytes.size() - 3, out, sizeof out), 3u);
    EXPECT_EQ(source.ReadSome(bytes.size(), out, 1), 0u);
    EXPECT_FALSE(source.LimitReached());
}

TEST(ChunkedSourceTest, StopsAtItsBudget)
{
    const Bytes bytes(10 * kChunkBytes, 1);
    CountingFetch fetch{&bytes};
    // The budget is two chunks, and a read of one byte costs a whole one. Chunks 0, 5 and 9 lie
    // apart, so none is served from the cache and the third read is the one refused.
    ChunkedSource source(bytes.size(), fetch.Function(), 2 * kChunkBytes);
    std::uint8_t out = 0;
    EXPECT_TRUE(source.Read(0, &out, 1));
    EXPECT_TRUE(source.Read(5 * kChunkBytes, &out, 1));
    EXPECT_FALSE(source.Read(9 * kChunkBytes, &out, 1));
    EXPECT_TRUE(source.LimitReached());
    EXPECT_EQ(source.BytesFetched(), 2 * kChunkBytes);
}

TEST(ChunkedSourceTest, AFileThatShrankEndsEarly)
{
    const Bytes bytes(100, 1);
    CountingFetch fetch{&bytes};
    // The source is told 5000 bytes while the buffer has 100. From 95 on it can give five, and
    // position 200 gives none although it lies inside the claimed size.
    ChunkedSource source(5000, fetch.Function());
    std::uint8_t out[10] = {};
    EXPECT_EQ(source.ReadSome(95, out, sizeof out), 5u);
    EXPECT_FALSE(source.Read(200, out, 1));
}

TEST(ChunkedSourceTest, AFailedReadIsReportedAsSuch)
{
    const Bytes png = Png(10, 10);
    CountingFetch fetch{&png};
    fetch.fail = true;
    ChunkedSource source(png.size(), fetch.Function());
    std::uint8_t out = 0;
    EXPECT_FALSE(source.Read(0, &out, 1));
    // Read returns false at the end of the data and at the budget as well; Failed() is what tells
    // an input error apart.
    EXPECT_TRUE(source.Failed());
}

TEST(ChunkedSourceTest, AJpegWithLargeSegmentsFetchesOnlyTheChunksWithMarkers)
{
    const Bytes jpeg = JpegWithLargeSegments();
    CountingFetch fetch{&jpeg};
    ChunkedSource source(jpeg.size(), fetch.Function());
    // ReadJpeg runs directly on the counting source, because the width alone would not show
    // whether the payloads were passed over or fetched.
    const HeaderResult result = header::ReadJpeg(source);
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(result.header.width, 6000);
    // SOI, EXIF, three APP2 headers, the comment and the frame header: at most a chunk each.
    EXPECT_LE(fetch.fetched, 8 * kChunkBytes);
}

}  // namespace
}  // namespace pixmetra::test
