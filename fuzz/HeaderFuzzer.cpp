// Reads arbitrary bytes as a picture header and checks what must hold for
// any input: a size is positive and fits an int, the orientation is 1..8,
// a stored resolution is positive and within its cap, every failure
// carries a reason, and reading the same bytes in chunks
// (as from a file, with short fetches) gives the very same answer.
#include "fuzz/FuzzCheck.h"
#include "picture/header/ByteSource.h"
#include "picture/header/ChunkedSource.h"
#include "picture/header/ExifOrientation.h"
#include "picture/header/HeaderReaders.h"
#include "picture/header/ImageHeader.h"
#include "picture/header/JpegScanWalk.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using pixmetra::HeaderError;
using pixmetra::HeaderResult;

void CheckResult(const HeaderResult& result)
{
    if (result) {
        CHECK(result.header.width > 0 && result.header.height > 0);
        CHECK(result.header.orientation >= 1 && result.header.orientation <= 8);
        if (const std::optional<pixmetra::StoredDpi> dpi = result.header.storedDpi) {
            for (const double d : {dpi->h, dpi->v})
                CHECK(std::isfinite(d) && d > 0.0 && d <= pixmetra::header::kMaxStoredDpi);
        }
        CHECK(result.reason.empty());
    } else {
        CHECK(!result.reason.empty());
    }
}

bool Same(const HeaderResult& a, const HeaderResult& b)
{
    return a.error == b.error && a.reason == b.reason &&
           (!a || (a.header.format == b.header.format && a.header.width == b.header.width &&
                   a.header.height == b.header.height && a.header.orientation == b.header.orientation &&
                   a.header.storedDpi.has_value() == b.header.storedDpi.has_value() &&
                   (!a.header.storedDpi || (a.header.storedDpi->h == b.header.storedDpi->h &&
                                            a.header.storedDpi->v == b.header.storedDpi->v))));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const HeaderResult fromMemory = pixmetra::ReadImageHeader(data, size);
    CheckResult(fromMemory);
    CHECK(fromMemory.error != HeaderError::LimitReached || fromMemory.reason.find("Segmenten") != std::string::npos);

    // Fetches of at most a few bytes, as a file read may return.
    const std::size_t step = size == 0 ? 1 : 1 + data[0] % 7;
    pixmetra::header::ChunkedSource chunked(size, [&](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
        if (pos >= size)
            return 0LL;
        std::size_t n = count < step ? count : step;
        if (n > size - pos)
            n = size - static_cast<std::size_t>(pos);
        std::memcpy(out, data + pos, n);
        return static_cast<long long>(n);
    });
    const HeaderResult fromChunks = pixmetra::header::ReadImageHeaderFrom(chunked);
    CheckResult(fromChunks);
    if (!chunked.LimitReached())
        CHECK(Same(fromMemory, fromChunks));

    const int orientation = pixmetra::ExifOrientation(data, size);
    CHECK(orientation >= 1 && orientation <= 8);

    // The scan walk: sane scan headers, and the same walk whatever the
    // fetches return at a time.
    const auto walkWith = [&](std::size_t most) {
        return pixmetra::WalkJpegScans(
            size,
            [&](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
                std::size_t n = count < most ? count : most;
                if (n > size - pos)
                    n = size - static_cast<std::size_t>(pos);
                std::memcpy(out, data + pos, n);
                return static_cast<long long>(n);
            },
            [](const pixmetra::JpegScanHeader& scan) {
                CHECK(scan.components >= 1 && scan.components <= 4);
                return true;
            });
    };
    const pixmetra::JpegWalk whole = walkWith(size + 1);
    const pixmetra::JpegWalk pieces = walkWith(step);
    CHECK(whole.end == pieces.end && whole.scans == pieces.scans);
    return 0;
}
