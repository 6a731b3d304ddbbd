// A still picture decoded for the size it is shown at, from a file or from
// bytes in memory: its pixel size, a stretching draw, and a decode again
// when a draw needs more pixels than are kept.
#pragma once

#include "picture/decode/JpegDecoder.h"
#include "picture/decode/LoadResult.h"
#include "picture/decode/Operation.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/ScaledStill.h"
#include "picture/header/ImageHeader.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QPainter;

namespace pixmetra {

class DecodedPicture {
public:
    // Decodes a still picture for display at displaySize, or, with none, at
    // the size the first preview shows it, both in logical pixels of a
    // screen with pixelRatio device pixels to one: a JPEG upright by its EXIF
    // orientation at the smallest DCT scale that covers that many device
    // pixels, any other format whole. Null when the picture cannot be
    // decoded within the limits; why, when given, then gets the reason.
    static std::shared_ptr<DecodedPicture> FromData(const QByteArray& data,
                                                    std::optional<QSize> displaySize = std::nullopt,
                                                    qreal pixelRatio = 1.0, LoadResult* why = nullptr,
                                                    Operation* operation = nullptr);

    // The same from a file, read through bounded reads and never whole. The
    // picture keeps the file's name and identity, not its bytes.
    // A format other than JPEG, whose decoder does not turn it, is turned
    // upright by orientation, as its header gives it.
    static std::shared_ptr<DecodedPicture> FromFile(const PictureFile& file,
                                                    std::optional<QSize> displaySize = std::nullopt,
                                                    qreal pixelRatio = 1.0, LoadResult* why = nullptr,
                                                    int orientation = 1, Operation* operation = nullptr);

    // The decoder with which FromFile reads pictures of this format a row
    // (or tile) at a time into the size shown, so that their size is not
    // bounded by the canvas limit; null for a format decoded otherwise.
    static ScaledStillDecoder RowDecoder(ImageFormat format);

    // Wraps pixels decoded elsewhere; null for a null image.
    static std::shared_ptr<DecodedPicture> FromImage(QImage image);

    // A picture of screen's size of which only frame holds pixels, at
    // place (clipped to the screen); the rest is transparent. Keeps the
    // frame's own pixels, never the screen's, so a GIF's one small frame on
    // a huge logical screen costs what the frame and the drawn size cost.
    // data or origin is what it was decoded from, for Serves. Null for a
    // null frame or an empty screen.
    static std::shared_ptr<DecodedPicture> FromFrameOnScreen(const QByteArray& data,
                                                             const std::optional<PictureOrigin>& origin, QSize screen,
                                                             QImage frame, QPoint place);

    // True when this picture was decoded from these very bytes and holds
    // enough pixels to be shown at displaySize, as FromData takes it, without
    // decoding again.
    bool Serves(const QByteArray& data, std::optional<QSize> displaySize, qreal pixelRatio = 1.0) const;
    // The same for the file it was decoded from, the same version of it.
    bool Serves(const PictureOrigin& origin, std::optional<QSize> displaySize, qreal pixelRatio = 1.0) const;

    // True when it keeps the bytes it was decoded from (a picture decoded
    // from memory); one from a file keeps only its name and identity.
    bool KeepsFileBytes() const { return !m_data.isEmpty(); }

    // The picture's size in pixels, upright: a JPEG turned by a quarter by its
    // EXIF orientation has its sides exchanged.
    QSize Size() const { return m_size; }

    // The decoded pixels: the natural size, a JPEG's reduced scale, or the
    // one frame's pixels of a picture made by FromFrameOnScreen.
    const QImage& Image() const { return m_image; }

    // Where Image() lies on the picture, in the picture's pixels: all of it,
    // or a frame's part of the screen.
    QRect ImageRect() const;

    // The whole picture at the given size, stretched smoothly; the last one
    // made is kept, so drawing at the same size again costs nothing. Null
    // on failure.
    QImage ImageAt(const QSize& size) const;

    // Stretches the whole picture into target; false when it cannot be decoded.
    bool Draw(QPainter& painter, const QRect& target) const;

    // A still that decoder made from origin's file row by row at the size
    // shown, as FromFile keeps one of a format it reads by rows: a larger
    // draw has decoder read the file again. Null for a null image.
    static std::shared_ptr<DecodedPicture> FromScaledStill(const ScaledStill& rows, ScaledStillDecoder decoder,
                                                           const PictureOrigin& origin, LoadResult* why = nullptr);

    // What FromFile has such a decoder cover of a picture of stored size
    // shown at displaySize (none: the first preview).
    static QSize ShownCover(QSize stored, std::optional<QSize> displaySize, qreal pixelRatio);

private:
    DecodedPicture(QByteArray data, std::optional<PictureOrigin> origin, QSize size, QImage image, bool jpeg);

    static std::shared_ptr<DecodedPicture> FromRows(const ScaledStill& rows, ScaledStillDecoder decoder,
                                                    const PictureOrigin& origin, int orientation, LoadResult& failure);
    // Qt's reader or libheif, upright, kept about as large as coverFor asks
    // of the natural size it sets.
    static QImage DecodeWhole(const PictureFile& file, bool heif, int orientation,
                              const std::function<QSize(QSize)>& coverFor, QSize& natural, LoadResult& failure,
                              Operation* operation);
    bool Covers(const QSize& size) const;
    QImage DecodeAgain(const QSize& cover) const;
    QImage FrameAt(const QSize& size) const;

    QByteArray m_data;                      // decoded from memory
    std::optional<PictureOrigin> m_origin;  // decoded from a file
    QSize m_size;
    bool m_bJpeg = false;                       // decoded scaled: a larger draw decodes again
    ScaledStillDecoder m_rowDecoder = nullptr;  // decoded scaled from its rows, turned by m_nOrientation
    bool m_bWhole = false;                      // decoded whole by Qt's reader or libheif, turned by m_nOrientation
    bool m_bHeif = false;
    int m_nOrientation = 1;
    std::optional<QRect> m_frameRect;  // set when the pixels are one frame on a larger screen
    mutable std::mutex m_lock;         // guards m_image and m_drawn in a const draw
    mutable QImage m_image;
    mutable QImage m_drawn;
};

}  // namespace pixmetra
