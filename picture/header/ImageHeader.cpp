/*
 * Takes a picture as memory, as a path or through a caller's fetch function, wraps it in a
 * ByteSource and sends it through one dispatcher. That dispatcher matches the leading bytes to a
 * format and hands the same source to the format's reader. For a path, the file must first prove
 * regular, and a stated size of zero is settled by a probe before a chunked source is built. The
 * path's fetch function also keeps the system's error number, which replaces the reader's general
 * reason after a failed read.
 */
#include "picture/header/ImageHeader.h"

#include "picture/formats/FormatLists.h"
#include "picture/header/ChunkedSource.h"
#include "picture/header/FormatSignatures.h"
#include "picture/header/HeaderReaders.h"
#include "picture/header/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace pixmetra {

namespace {

using header::ByteSource;

// For failures not tied to a format: the reason gets no format prefix, and the header keeps its
// defaults, which mean nothing while an error is set.
HeaderResult FileFailure(HeaderError error, const std::string& reason)
{
    HeaderResult result;
    result.error = error;
    result.reason = reason;
    return result;
}

}  // namespace

HeaderResult header::ReadImageHeaderFrom(ByteSource& source)
{
    std::uint8_t start[kSignatureBytes] = {};
    // The count read goes along to the signature check, so a file shorter than the buffer is
    // judged by the bytes it has, not by the zeros behind them.
    const std::size_t length = source.ReadSome(0, start, sizeof start);
    if (length == 0) {
        if (source.Failed())
            return FileFailure(HeaderError::ReadFailed, "Lesefehler");
        return FileFailure(HeaderError::Truncated, "die Datei ist leer");
    }
    if (const std::optional<ImageFormat> format = FormatFromSignature(start, length)) {
        switch (*format) {
        case ImageFormat::Jpeg: return header::ReadJpeg(source);
        case ImageFormat::Png: return header::ReadPng(source);
        case ImageFormat::Gif: return header::ReadGif(source);
        case ImageFormat::Bmp: return header::ReadBmp(source);
        // The signature alone does not tell a raw file from a plain TIFF, so LibRaw is asked
        // first. When it gives nothing, the TIFF reader goes on with the same source.
        case ImageFormat::Tiff:
            // Most camera raw files are TIFF inside, with a preview in front.
            if (std::optional<HeaderResult> raw = header::ReadRaw(source))
                return std::move(*raw);
            return header::ReadTiff(source);
        case ImageFormat::WebP: return header::ReadWebP(source);
        case ImageFormat::Heif:
        case ImageFormat::Avif: return header::ReadHeif(source, *format);
        case ImageFormat::Raw:
            if (std::optional<HeaderResult> raw = header::ReadRaw(source))
                return std::move(*raw);
            // An empty result from ReadRaw does not say why, so a read error is ruled out before
            // the camera data is called unreadable.
            if (source.Failed())
                return FileFailure(HeaderError::ReadFailed, "Lesefehler");
            return header::Failure(HeaderError::Unsupported, ImageFormat::Raw,
                                   source.LimitReached() ? "die Kameradaten sind zu umfangreich"
                                                         : "keine lesbaren Kameradaten");
        }
    }
    // Reached when no signature matched. A failed read may have cut the leading bytes short, so it
    // is reported before the format is called unknown.
    if (source.Failed())
        return FileFailure(HeaderError::ReadFailed, "Lesefehler");
    return FileFailure(HeaderError::UnknownFormat, "kein Bild im Format " + FormatNamesText());
}

namespace {

HeaderResult Refused(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return FileFailure(HeaderError::NotRegularFile, "ist ein Ordner, keine Bilddatei");
    return FileFailure(HeaderError::NotRegularFile, "ist keine gewöhnliche Datei (Gerät, Pipe oder Socket)");
}

}  // namespace

HeaderResult ReadImageHeaderFetched(std::uint64_t length,
                                    const std::function<long long(std::uint64_t, std::uint8_t*, std::size_t)>& fetch)
{
    header::ChunkedSource source(length, fetch);
    return header::ReadImageHeaderFrom(source);
}

bool HeaderIsPlausible(const ImageHeader& header, std::uint64_t fileLength)
{
    // Both sides are widened before the product, which can exceed an int. Dividing the pixels,
    // instead of multiplying the file length, cannot overflow. For a file of 1000 bytes, 4096 x
    // 1000 pixels give 1000 and pass, while 4096 x 1001 give 1001 and are refused.
    const std::uint64_t pixels = std::uint64_t(header.width) * std::uint64_t(header.height);
    return header.width > 0 && header.height > 0 && pixels / kMaxPixelsPerFileByte <= fileLength;
}

HeaderResult ReadImageHeader(const std::uint8_t* data, std::size_t length)
{
    header::MemorySource source(data, length);
    return header::ReadImageHeaderFrom(source);
}

HeaderResult ReadImageHeaderFile(const std::string& path)
{
    const RegularFile file(path.c_str());
    switch (file.Why()) {
    case RegularFile::Failure::None: break;
    case RegularFile::Failure::CannotOpen: return FileFailure(HeaderError::CannotOpen, OpenFailureReason(file.Error()));
    case RegularFile::Failure::NotRegular: return Refused(file.Info());
    case RegularFile::Failure::ReadFailed: return FileFailure(HeaderError::ReadFailed, ReadFailureReason(file.Error()));
    }

    const int fd = file.Descriptor();
    int readError = 0;
    // pread takes the position with each call, so chunks can be fetched in any order without a
    // seek. A call interrupted by a signal is repeated; any other error number is saved at once,
    // because the caller sees only the negative count.
    const auto fetch = [fd, &readError](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
        for (;;) {
            const ssize_t n = pread(fd, out, count, static_cast<off_t>(pos));
            if (n >= 0 || errno != EINTR) {
                if (n < 0)
                    readError = errno;
                return static_cast<long long>(n);
            }
        }
    };
    if (file.Info().st_size == 0) {
        // A kernel's pseudo file tells no size but may still give bytes or
        // fail: the reason is what reading it does.
        std::uint8_t probe = 0;
        const long long n = fetch(0, &probe, 1);
        if (n < 0)
            return FileFailure(HeaderError::ReadFailed, ReadFailureReason(readError));
        if (n > 0)
            return FileFailure(HeaderError::NotRegularFile, "ist keine Bilddatei (eine Datei des Systems ohne Grösse)");
        return FileFailure(HeaderError::Truncated, "die Datei ist leer");
    }
    // The source reads through fetch, which refers to the local readError and the descriptor of
    // file, so it must not outlive this function.
    header::ChunkedSource source(static_cast<std::uint64_t>(file.Info().st_size), fetch);
    HeaderResult result = header::ReadImageHeaderFrom(source);
    // Only a result that itself reports a read failure gets the system's reason; a header found,
    // or refused on other grounds, stays as the reader gave it.
    if (result.error == HeaderError::ReadFailed && readError != 0)
        result.reason = ReadFailureReason(readError);
    return result;
}

}  // namespace pixmetra
