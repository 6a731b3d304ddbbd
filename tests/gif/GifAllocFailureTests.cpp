// Runs the frame cutter with the nothrow array allocation failing on demand;
// its own program, since it replaces that allocation function for all of it.
#include "picture/gif/GifScanner.h"
#include "tests/gif/GifBuilder.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// The replaced operator has a fixed signature, so the test steers it and reads its count through
// these two variables. Failing is off by default, and the test turns it on only around the calls
// it studies.
bool g_failNothrowArrays = false;
int g_nothrowArrayCalls = 0;

}  // namespace

// Counts the request even when it is made to fail. Otherwise it forwards to the throwing form and
// turns bad_alloc into null, because an exception leaving a noexcept function would end the
// program.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_nothrowArrayCalls;
    if (g_failNothrowArrays) {
        return nullptr;
    }
    try {
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace pixmetra::test {
namespace {

TEST(ExtractAllocFailureTest, NoChunkThenTheSameFrameOnceMemoryIsBack)
{
    GifBuilder file;
    file.Header(0).Image(ImageBlock{1, 1, 1, 1, kNoTable, {}, true}).Comment("before the frame");
    // Taken after the comment block, so a failed call is expected to have passed the comment and
    // to stand on the graphic control.
    const std::uint32_t frameStart = file.Size();
    file.GraphicControl(0x08, 25).Image(ImageBlock{7, 8, 9, 10, kNoTable, {}, true}).Trailer();
    const Bytes& bytes = file.Data();
    GifScanner scanner;
    scanner.SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 6);

    std::uint32_t length = 0;
    GifFrame frame;
    ASSERT_NE(scanner.ExtractNextFrame(length, frame), nullptr);

    g_failNothrowArrays = true;
    g_nothrowArrayCalls = 0;
    for (int call = 0; call < 2; ++call) {
        // 4321 and the delay 66 are marker values: finding them again shows that a failed call
        // leaves both outputs untouched.
        std::uint32_t failedLength = 4321;
        GifFrame failed;
        failed.nDelay = 66;
        EXPECT_EQ(scanner.ExtractNextFrame(failedLength, failed), nullptr);
        EXPECT_EQ(failedLength, 4321u);
        EXPECT_EQ(failed.nDelay, 66);
        EXPECT_EQ(static_cast<std::uint32_t>(scanner.ScanPos()), frameStart);
    }
    g_failNothrowArrays = false;
    // One nothrow array request for each of the two failed calls.
    EXPECT_EQ(g_nothrowArrayCalls, 2);

    ASSERT_NE(scanner.ExtractNextFrame(length, frame), nullptr);
    EXPECT_EQ(frame.nLeft, 7);
    EXPECT_EQ(frame.nDelay, 25);
    // The packed byte 0x08 carries the disposal in bits 2 to 4: 0x08 >> 2 is 2, restore to
    // background.
    EXPECT_EQ(frame.nDisposal, GifDisposal::RestoreBackground);
    EXPECT_EQ(scanner.CurrentBlockKind(), GifBlockKind::Trailer);
}

}  // namespace
}  // namespace pixmetra::test
