#include "picture/decode/RawPreview.h"

#include "picture/decode/PictureFile.h"
#include "picture/header/RawStream.h"

#include <memory>

namespace pixmetra {
namespace {

// Where LibRaw found the preview, before it reads it.
class PreviewRaw : public LibRaw {
public:
    std::int64_t PreviewOffset() const { return std::int64_t(libraw_internal_data.internal_data.toffset); }
};

LoadResult Refused(LoadFailure failure, const char* reason)
{
    LoadResult result;
    result.failure = failure;
    result.reason = reason;
    return result;
}

}  // namespace

std::optional<QByteArray> RawPreviewJpeg(const PictureFile& file, LoadResult& why)
{
    RawStream stream(std::uint64_t(file.Size()), [&file](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
        const long long n = file.ReadAt(pos, out, count);
        return n > 0 ? std::size_t(n) : std::size_t(0);
    });
    const auto raw = std::make_unique<PreviewRaw>();
    if (!OpenRaw(*raw, stream))
        return std::nullopt;
    const libraw_thumbnail_t& thumb = raw->imgdata.thumbnail;
    const std::int64_t offset = raw->PreviewOffset();
    const std::int64_t length = std::int64_t(thumb.tlength);
    // LibRaw tells the preview's kind only once it has read it: its place is checked before.
    if (length <= 0 || offset <= 0) {
        why = Refused(LoadFailure::Undecodable, "die RAW-Datei enthält kein JPEG-Vorschaubild");
        return QByteArray();
    }
    // A preview said to lie past the end, or larger than any camera's, is not read.
    if (length > kMaxRawPreviewBytes || offset > file.Size() || length > file.Size() - offset) {
        why = Refused(LoadFailure::Undecodable, "das Vorschaubild der RAW-Datei liegt ausserhalb der Datei");
        return QByteArray();
    }
    if (raw->unpack_thumb() != LIBRAW_SUCCESS || thumb.thumb == nullptr || thumb.tlength == 0) {
        why = Refused(LoadFailure::Undecodable, "das Vorschaubild der RAW-Datei ist nicht lesbar");
        return QByteArray();
    }
    if (thumb.tformat != LIBRAW_THUMBNAIL_JPEG) {
        why = Refused(LoadFailure::Undecodable, "die RAW-Datei enthält kein JPEG-Vorschaubild");
        return QByteArray();
    }
    return QByteArray(thumb.thumb, int(thumb.tlength));
}

}  // namespace pixmetra
