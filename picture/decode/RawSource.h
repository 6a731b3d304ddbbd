// Camera raw files through LibRaw, opened once over the file's bounded
// reads. A preview that need not be exact gets the largest JPEG the camera
// embedded when it covers what is asked for, decoded by the JPEG path;
// otherwise (printing) LibRaw converts the sensor's data, within a memory
// bound, at half its size when that still covers what is asked for.
#pragma once

#include "picture/decode/PixelSource.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>

namespace pixmetra {

// Its embedded preview is at most this large; real cameras' are some MiB.
constexpr std::int64_t kMaxRawPreviewBytes = std::int64_t{64} * 1024 * 1024;

// LibRaw holds the sensor's values (2 bytes a photosite, 8 for files that
// store whole pixels) and its working image (8 bytes a pixel) at once: 10
// bytes a pixel at full size, 4 at half size, and a print holds its own
// pixels beside them. Within this a 45 Mpx camera's file converts at full
// size for a small print, at half size for one of A4 at 600 dpi, and a
// 100 Mpx one at half size, so that a whole print stays within 512 MiB.
constexpr std::int64_t kMaxRawBytes = std::int64_t{448} * 1024 * 1024;

namespace raw {
struct Opened;
}

class RawSource : public PixelSource {
public:
    // Null when LibRaw does not take the file as a camera raw file (why:
    // NotAPicture) or its header does not read.
    static std::unique_ptr<RawSource> Open(std::shared_ptr<const PictureFile> file, LoadResult& why);
    // Over a descriptor already open and checked, which the caller keeps
    // open while the source lives.
    static std::unique_ptr<RawSource> OpenDescriptor(int descriptor, LoadResult& why);
    ~RawSource() override;

    // The header's size, the camera's flip as the orientation.
    const PictureFacts& Facts() const override { return m_facts; }

    // Stored rows: the embedded preview's, scaled to cover the stored
    // picture, or LibRaw's conversion's, RowLayout::Rgba.
    LoadResult Read(const RowRequest& request, RowConsumer& consumer, Operation* operation) override;

    // The embedded JPEG preview's bytes; empty with the reason in why when
    // the file has none that can be read.
    QByteArray PreviewJpeg(LoadResult& why);

    struct Watch {
        std::function<bool()> cancelled;
        std::function<void(long long, long long)> progress;  // done, of all
    };

    // LibRaw's converted image, at half size when halve(full, half) says so
    // or the full size passes kMaxRawBytes together with what the consumer
    // holds beside it for an image of that size (held, none when not
    // given). Its size, which may be a few pixels short of the header's
    // (the sensor's margins trimmed), goes to converted before the consumer
    // begins; the stored rows firstRow to lastRow, scaled into it, are given.
    LoadResult Convert(const std::function<bool(QSize full, QSize half)>& halve, int firstRow, int lastRow,
                       RowConsumer& consumer, const Watch& watch, QSize* converted = nullptr,
                       const std::function<std::int64_t(QSize converted)>& held = {});

private:
    RawSource(std::unique_ptr<raw::Opened> opened, PictureFacts facts);
    static std::unique_ptr<RawSource> Start(std::unique_ptr<raw::Opened> opened, LoadResult& why);
    LoadResult ReadPreview(const RowRequest& request, RowConsumer& consumer, Operation* operation, bool& covered);

    std::unique_ptr<raw::Opened> m_opened;
    PictureFacts m_facts;
    bool m_bConverted = false;
};

}  // namespace pixmetra
