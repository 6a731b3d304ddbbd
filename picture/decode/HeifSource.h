// HEIF (HEIC) and AVIF through libheif: the primary image as the file
// itself shows it, cut by its clean aperture and turned by its irot and
// imir, read from the file in the pieces libheif asks for.
//
// libheif cannot stop in the middle of a decode, so it decodes on a thread
// of its own that holds everything it touches: the file, libheif's context
// and the reader's place. A cancelled read returns at once; the decode
// finishes on its own and its picture is dropped. One decode runs at a
// time: the next waits for a cancelled one to finish.
#pragma once

#include "picture/decode/PixelSource.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <libheif/heif.h>
#include <memory>
#include <optional>

namespace pixmetra {

// More pixels than this are not decoded: libheif holds the whole picture,
// and an 8-bit one in its planes beside the decoder's own frame.
inline constexpr std::int64_t kMaxHeifPixels = 120'000'000;

// More tiles than this are not decoded: libheif sets up a decoder for each
// tile, about a millisecond apiece, whatever its size. Phones store a photo
// in some dozens to 200 tiles of 512 x 512; the pixel limit in such tiles
// is about 460.
inline constexpr std::uint64_t kMaxHeifTiles = 1024;

namespace heif {
struct Job;
}

class HeifSource : public PixelSource {
public:
    // Reads the file's boxes; null with the reason in why when libheif does
    // not take the file or it has no primary image, and with
    // LoadFailure::OverLimits, before libheif reads anything, when the
    // picture has more than kMaxHeifTiles tiles.
    static std::unique_ptr<HeifSource> Open(std::shared_ptr<const PictureFile> file, LoadResult& why);
    // The same over a descriptor already opened and checked; the source
    // reads a copy of it of its own, so the caller may close it at any time.
    static std::unique_ptr<HeifSource> OpenDescriptor(int descriptor, LoadResult& why);
    ~HeifSource() override;

    // The size after the file's own transformations, orientation 1.
    const PictureFacts& Facts() const override { return m_facts; }

    // Rows upright, RowLayout::Rgba. A picture's thumbnail that covers
    // request.cover stands in for it unless request.exact.
    LoadResult Read(const RowRequest& request, RowConsumer& consumer, Operation* operation) override;

    // Waits up to wait until no decode runs, a cancelled one's included;
    // false when one still does.
    static bool WaitUntilIdle(std::chrono::milliseconds wait);

    // The pixels the file stores for its primary image, before any cut.
    std::int64_t StoredPixels() const;
    QSize StoredSize() const;

    // How a read is watched by a caller that has no Operation of its own.
    struct Watch {
        std::function<bool()> cancelled;                     // looked at every few milliseconds
        std::function<void(long long, long long)> progress;  // done, of all
    };

    // Read, cancelled and told how far it is through watch.
    LoadResult ReadWatched(const RowRequest& request, RowConsumer& consumer, const Watch& watch);

    // The primary image decoded upright in colourspace and chroma (or, as
    // stored, its ispe size, neither cut nor turned), handed to use on the
    // caller's thread while it lives: for printing, which gathers its
    // stored rows from the planes. A cancelled decode fails with
    // LoadFailure::Cancelled without calling use.
    LoadResult Decode(heif_colorspace colourspace, heif_chroma chroma, bool asStored, const Watch& watch,
                      const std::function<LoadResult(const heif_image&)>& use);

    // Its luma and chroma are 8 bits deep.
    bool EightBit() const;

    // The file's nclx box, if it has one, for turning Y'CbCr into RGB.
    std::optional<heif_color_profile_nclx> Nclx() const;

private:
    explicit HeifSource(std::shared_ptr<heif::Job> job);
    static std::unique_ptr<HeifSource> Start(std::shared_ptr<heif::Job> job, LoadResult& why);

    std::shared_ptr<heif::Job> m_job;
    PictureFacts m_facts;
    bool m_bRead = false;
};

}  // namespace pixmetra
