/*
 * Puts a RowReader behind two interfaces: a PixelSource that passes the stored rows straight to a
 * consumer, and a single still converted to sRGB and shrunk on the way. The reader gets the facts
 * by reference and may add to what the header told. An empty result from it means that the
 * consumer was given nothing, which is what lets another reader start afresh on the same file.
 */
#include "picture/decode/RowReader.h"

#include "picture/decode/ColourStep.h"
#include "picture/decode/ShrinkToCover.h"
#include "picture/header/ImageHeader.h"

namespace pixmetra {
namespace {

class ReaderSource final : public PixelSource {
public:
    ReaderSource(RowReader reader, RowReader fallback, std::shared_ptr<const PictureFile> file,
                 const PictureFacts& facts)
        : m_reader(reader), m_fallback(fallback), m_file(std::move(file)), m_facts(facts)
    {
    }

    const PictureFacts& Facts() const override { return m_facts; }

    LoadResult Read(const RowRequest& request, RowConsumer& consumer, Operation* operation) override
    {
        // The reader writes into m_facts, so Facts() may tell more after a read than before it.
        std::optional<LoadResult> read = m_reader(*m_file, request, consumer, m_facts, operation);
        // Only an empty result goes to the fallback. A failure is final, since rows may already
        // have reached the consumer.
        if (!read && m_fallback != nullptr) {
            read = m_fallback(*m_file, request, consumer, m_facts, operation);
        }
        return read ? *read : LoadFailed(LoadFailure::NotAPicture);
    }

private:
    RowReader m_reader;
    RowReader m_fallback;
    std::shared_ptr<const PictureFile> m_file;
    PictureFacts m_facts;
};

}  // namespace

std::unique_ptr<PixelSource> RowReaderSource(RowReader reader, std::shared_ptr<const PictureFile> file,
                                             const PictureFacts& facts, RowReader fallback)
{
    return std::make_unique<ReaderSource>(reader, fallback, std::move(file), facts);
}

std::optional<PictureFacts> HeaderFacts(const PictureFile& file, LoadResult& why)
{
    const HeaderResult header = ReadImageHeaderFetched(
        std::uint64_t(file.Size()),
        [&file](std::uint64_t pos, std::uint8_t* out, std::size_t count) { return file.ReadAt(pos, out, count); });
    if (!header) {
        why =
            LoadFailed(header.error == HeaderError::UnknownFormat ? LoadFailure::NotAPicture : LoadFailure::Undecodable,
                       header.reason);
        return std::nullopt;
    }
    PictureFacts facts;
    facts.format = header.header.format;
    facts.stored = QSize(header.header.width, header.header.height);
    facts.orientation = header.header.orientation;
    facts.storedDpi = header.header.storedDpi;
    return facts;
}

std::optional<ScaledStill> DecodeScaled(RowReader reader, const PictureFile& file,
                                        const std::function<QSize(QSize)>& coverFor, LoadResult& failure,
                                        Operation* operation)
{
    // A reader that reads smaller needs the cover before it starts: from the
    // header, when ours reads it; the reader finds the stored size itself.
    LoadResult headerFailure;
    const std::optional<PictureFacts> header = HeaderFacts(file, headerFailure);
    // A header that does not read is no failure here: the reader starts from empty facts, and
    // headerFailure is dropped.
    std::optional<PictureFacts> facts = header.value_or(PictureFacts{});
    RowRequest request;
    if (header) {
        request.cover = coverFor(header->stored);
    }
    // Rows go from the reader through srgb into shrink, which asks coverFor again with the stored
    // size the reader found.
    ShrinkToCover shrink(coverFor);
    InSrgb srgb(shrink);
    const std::optional<LoadResult> read = reader(file, request, srgb, *facts, operation);
    if (!read) {
        return std::nullopt;
    }
    ScaledStill still = *read ? shrink.Take() : ScaledStill{};
    still.stored = facts->stored;
    // A read may succeed and still leave no image; that case needs a reason of its own.
    if (still.image.isNull()) {
        failure = *read ? LoadFailed(LoadFailure::Undecodable) : *read;
    }
    return still;
}

}  // namespace pixmetra
