// The one reader of JPEG pixels, for the preview and printing alike: a
// libjpeg decoder over a picture file read in small chunks, or over bytes
// in memory (a camera raw file's embedded JPEG). It reads the header when
// it opens and gives the rows as stored, at the smallest DCT scale that
// covers what the consumer asks for, within bounds on memory and work that
// are checked before the decoder's buffers exist. A progressive file shown
// at 1/8 is read from the DC of its first scans without libjpeg's buffers
// of every coefficient; libjpeg reads whatever that reader leaves.
#pragma once

#include "picture/decode/PixelSource.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace pixmetra {

class JpegSource : public PixelSource {
public:
    // Null with the reason in why when the data is no JPEG libjpeg can read
    // the header of. A JPEG whose pixels this build cannot decode (12 bit,
    // lossless) opens with its facts from the header; its Read fails.
    static std::unique_ptr<JpegSource> Open(std::shared_ptr<const PictureFile> file, LoadResult& why);
    static std::unique_ptr<JpegSource> Open(const QByteArray& data, LoadResult& why);

    ~JpegSource() override;
    JpegSource(const JpegSource&) = delete;
    JpegSource& operator=(const JpegSource&) = delete;

    const PictureFacts& Facts() const override;
    LoadResult Read(const RowRequest& request, RowConsumer& consumer, Operation* operation) override;

    // The layout Read gives its rows in, known once the source is open.
    RowLayout Layout() const;

    // False for a JPEG whose header reads but whose pixels this build cannot
    // decode: Read fails with a reason that says which kind it is.
    bool DecodesPixels() const;

    // Of a progressive file read from its first scans only, how many were
    // read; 0 when every scan was.
    int ScansRead() const;

    // Of a progressive file shown at 1/8, whether its rows came from the DC
    // of its first scans alone, read without libjpeg's buffers of every
    // coefficient.
    bool ReadFromDcScans() const;

    // At most this much memory for the decoder's own buffers (the
    // preview's limit unless told): a read that would need more fails as
    // too large before the buffers exist.
    void LimitMemory(std::int64_t bytes);

    struct State;

private:
    explicit JpegSource(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

}  // namespace pixmetra
