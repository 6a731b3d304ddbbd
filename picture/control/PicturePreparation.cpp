#include "picture/control/PicturePreparation.h"

#include "picture/control/GifFrameDecoding.h"
#include "picture/decode/PictureLimits.h"
#include "picture/gif/GifScanner.h"
#include "picture/header/ImageHeader.h"
#include "picture/header/RegularFile.h"

#include <algorithm>
#include <cerrno>

namespace pixmetra {
namespace {

PreparedPicture Failed(LoadResult result, bool isGif = false)
{
    PreparedPicture prepared;
    prepared.result = std::move(result);
    prepared.bIsGif = isGif;
    return prepared;
}

PreparedPicture PrepareStill(const QByteArray& data, std::optional<QSize> displaySize, qreal pixelRatio,
                             std::shared_ptr<DecodedPicture> previous, Operation* operation)
{
    PreparedPicture prepared;
    if (!previous || !previous->Serves(data, displaySize, pixelRatio)) {
        previous.reset();  // released before the new decode needs its memory
        previous = DecodedPicture::FromData(data, displaySize, pixelRatio, &prepared.result, operation);
    }
    if (!previous) {
        return prepared;
    }
    // The natural size is the decoded pixel size, not a size derived from the
    // file's resolution: pixels are what the print calculation counts.
    prepared.natural = previous->Size();
    prepared.pStill = std::move(previous);
    return prepared;
}

// A one-frame GIF is a still picture of its logical screen that keeps only
// the frame's pixels. One from a file whose frame has more pixels than are
// shown keeps only the shown size instead, shrunk from the frame's rows; a
// larger draw reads the file again. data are the bytes given in memory;
// a file's frame is read through input as it decodes.
PreparedPicture PrepareGifStill(const GifInput& input, const QByteArray& data,
                                const std::optional<PictureOrigin>& origin, const GifHeader& header,
                                const PictureDisplay& display, std::shared_ptr<DecodedPicture> previous,
                                Operation* operation)
{
    const std::optional<QSize>& displaySize = display.size;
    PreparedPicture prepared;
    prepared.bIsGif = true;
    prepared.natural = QSize(header.nScreenWidth, header.nScreenHeight);
    // The Load that learned the size, or the last "Berechnen", decoded these
    // bytes already.
    if (previous &&
        (origin ? previous->Serves(*origin, displaySize, display.pixelRatio) : previous->Serves(data, displaySize))) {
        prepared.pStill = std::move(previous);
        return prepared;
    }
    previous.reset();
    if (origin) {
        const qreal ratio = display.pixelRatio;
        // The load that learns the size is followed by one at the size the
        // preview box fits the picture into: covering the whole box, its
        // decode serves that one too.
        const auto cover = [&displaySize, ratio](QSize screen) {
            const QSize shown = DecodedPicture::ShownCover(screen, displaySize, ratio);
            return displaySize ? shown : shown.expandedTo(QSize(kFirstPreviewWidth, kFirstPreviewHeight) * ratio);
        };
        LoadResult failure;
        const std::optional<ScaledStill> rows = ShrinkGifStill(input, header, cover, true, failure, operation);
        if (rows) {
            prepared.pStill = DecodedPicture::FromScaledStill(*rows, DecodeGifStillRows, *origin, &failure);
            if (!prepared.pStill) {
                return Failed(failure, true);
            }
            return prepared;
        }
    }
    LoadResult why;
    std::vector<PictureFrame> frames = DecodeGifFrames(input, {}, 1, operation, &why);
    if (Cancelled(operation)) {
        return Failed(LoadFailed(LoadFailure::Cancelled), true);
    }
    if (!why) {
        return Failed(why, true);
    }
    if (frames.empty()) {
        return Failed(LoadFailed(LoadFailure::NoFrames), true);
    }
    const PictureFrame& frame = frames.front();
    // The frame keeps its place on the logical screen.
    // Decoded from a file, the picture keeps its name and identity, not its bytes.
    prepared.pStill = DecodedPicture::FromFrameOnScreen(origin ? QByteArray() : data, origin, prepared.natural,
                                                        frame.pPicture->Image(), QPoint(frame.nLeft, frame.nTop));
    if (!prepared.pStill) {
        return Failed(LoadFailed(LoadFailure::OverLimits), true);
    }
    return prepared;
}

// A still from a file: its size from the header reader the command line
// uses too, so that one file gives one size in both. When the header is
// sound but the preview cannot be made within the limits, the size still
// counts and the preview shows the paper only.
PreparedPicture PrepareStillFile(const PictureFile& file, const PictureDisplay& display,
                                 std::shared_ptr<DecodedPicture> previous, Operation* operation)
{
    PreparedPicture prepared;
    const HeaderResult facts = ReadImageHeaderFetched(
        static_cast<std::uint64_t>(file.Size()),
        [&file](std::uint64_t pos, std::uint8_t* out, std::size_t count) { return file.ReadAt(pos, out, count); });
    const bool sound = facts && HeaderIsPlausible(facts.header, static_cast<std::uint64_t>(file.Size()));
    const QSize upright = sound ? QSize(UprightWidth(facts.header), UprightHeight(facts.header)) : QSize();
    if (previous && previous->Serves(file.Origin(), display.size, display.pixelRatio)) {
        prepared.natural = sound ? upright : previous->Size();
        prepared.pStill = std::move(previous);
        return prepared;
    }
    previous.reset();  // released before the new decode needs its memory
    const bool jpeg = facts.header.format == ImageFormat::Jpeg;
    // Qt's readers decode whole: past the canvas limit they cannot.
    const bool rows = DecodedPicture::RowDecoder(facts.header.format) != nullptr &&
                      FitsRowDecodeLimit(facts.header.width, facts.header.height);
    const bool decodable = !sound || jpeg || rows || FitsCanvasLimit(facts.header.width, facts.header.height);
    if (decodable) {
        // The JPEG decoder turns by its own reading of the EXIF orientation.
        const int orientation = sound && !jpeg ? facts.header.orientation : 1;
        prepared.pStill =
            DecodedPicture::FromFile(file, display.size, display.pixelRatio, &prepared.result, orientation, operation);
    } else {
        prepared.result = LoadFailed(LoadFailure::OverLimits);
    }
    if (prepared.pStill) {
        prepared.natural = sound ? upright : prepared.pStill->Size();
        return prepared;
    }
    // A reader that decodes whole refuses a picture past the canvas limit
    // in its own words.
    const bool overCanvas = sound && !FitsCanvasLimit(facts.header.width, facts.header.height);
    // So do pixels this build cannot decode (a 12-bit JPEG): the header's
    // size counts as the command line counts it, and the paper shows alone.
    if (sound &&
        (prepared.result.failure == LoadFailure::OverLimits || prepared.result.failure == LoadFailure::Unsupported ||
         (overCanvas && prepared.result.failure == LoadFailure::Undecodable))) {
        prepared.result = LoadResult();
        prepared.natural = upright;
    }
    return prepared;
}

// The header and whether the GIF has none, one or more frames (count stops
// at 2); the failure when the header is no GIF's or the file changed. The
// walk's window is gone when this returns, before a still's decode needs memory.
std::optional<LoadResult> CountGifFrames(const GifInput& input, GifHeader& header, std::int32_t& count)
{
    GifFrameWalker walker(input);
    if (!walker.Start(header)) {
        return walker.ReadFailed() ? LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(EIO))
                                   : LoadFailed(LoadFailure::Undecodable, "das GIF endet in seinem Kopf");
    }
    count = 0;
    GifFrameSpan span;
    GifFrame frame;
    bool isImage = false;
    while (count < 2 && walker.NextFrame(span, frame, isImage)) {
        ++count;
    }
    if (walker.ReadFailed()) {
        return LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(EIO));
    }
    return std::nullopt;
}

// A GIF is walked and decoded through input; data are its bytes when they
// were given in memory, which a still keeps.
PreparedPicture PrepareGif(const GifInput& input, const QByteArray& data, const std::optional<PictureOrigin>& origin,
                           const PictureDisplay& display, std::shared_ptr<DecodedPicture> previous,
                           Operation* operation)
{
    GifHeader header;
    std::int32_t count = 0;
    if (const std::optional<LoadResult> failure = CountGifFrames(input, header, count)) {
        return Failed(*failure, true);
    }
    // An empty logical screen shows nothing at any display size.
    if (header.nScreenWidth == 0 || header.nScreenHeight == 0) {
        return Failed(LoadFailed(LoadFailure::Undecodable, "das GIF hat eine leere Bildfläche"), true);
    }
    if (!FitsCanvasLimit(header.nScreenWidth, header.nScreenHeight)) {
        return Failed(LoadFailed(LoadFailure::OverLimits), true);
    }
    if (count == 1) {
        return PrepareGifStill(input, data, origin, header, display, std::move(previous), operation);
    }
    if (count < 1) {
        return Failed(LoadFailed(LoadFailure::NoFrames), true);
    }
    PreparedPicture prepared;
    prepared.bIsGif = true;
    prepared.natural = QSize(header.nScreenWidth, header.nScreenHeight);
    GifFrameLimits limits;
    if (!display.screen.isEmpty()) {
        const QSize shown = display.size ? display.size->expandedTo(display.screen) : display.screen;
        limits.visibleWidth = shown.width();
        limits.visibleHeight = shown.height();
    }
    LoadResult why;
    prepared.frames = DecodeGifFrames(input, limits, 0, operation, &why);
    if (Cancelled(operation)) {
        return Failed(LoadFailed(LoadFailure::Cancelled), true);
    }
    if (!why) {
        return Failed(why, true);
    }
    if (prepared.frames.empty()) {
        return Failed(LoadFailed(LoadFailure::NoFrames), true);
    }
    return prepared;
}

}  // namespace

PreparedPicture PreparePicture(const QByteArray& data, const PictureDisplay& display,
                               std::shared_ptr<DecodedPicture> previous, Operation* operation)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    const auto head = static_cast<std::uint32_t>(std::min<qsizetype>(data.size(), GifScanner::kHeaderLength));
    PreparedPicture prepared;
    if (!GifScanner::IsGif(bytes, head)) {
        prepared = PrepareStill(data, display.size, display.pixelRatio, std::move(previous), operation);
    } else if (data.size() > qsizetype{UINT32_MAX}) {
        prepared = Failed(LoadFailed(LoadFailure::FileTooLarge), true);
    } else {
        // Bytes given in memory (the start animation's resource) are walked where they are.
        prepared = PrepareGif(GifInput::InMemory(bytes, static_cast<std::uint32_t>(data.size())), data, std::nullopt,
                              display, std::move(previous), operation);
    }
    if (!prepared.result && Cancelled(operation)) {
        prepared.result = LoadFailed(LoadFailure::Cancelled);
    }
    return prepared;
}

PreparedPicture PreparePicture(const PictureFile& file, const PictureDisplay& display,
                               std::shared_ptr<DecodedPicture> previous, Operation* operation)
{
    PreparedPicture prepared;
    std::uint8_t head[GifScanner::kHeaderLength] = {};
    const long long got = file.ReadAt(0, head, sizeof head);
    if (got < 0) {
        return Failed(LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(file.LastError())));
    }
    if (GifScanner::IsGif(head, static_cast<std::uint32_t>(got))) {
        // Its frames are read from the file as they decode, never the whole file.
        const GifInput input = GifInput::FromReads(
            [&file](std::uint64_t pos, std::uint8_t* out, std::size_t count) { return file.ReadAt(pos, out, count); },
            static_cast<std::uint64_t>(file.Size()));
        prepared = PrepareGif(input, QByteArray(), file.Origin(), display, std::move(previous), operation);
    } else {
        prepared = PrepareStillFile(file, display, std::move(previous), operation);
    }
    if (!prepared.result && Cancelled(operation)) {
        prepared.result = LoadFailed(LoadFailure::Cancelled);
    }
    return prepared;
}

}  // namespace pixmetra
