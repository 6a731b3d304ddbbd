/*
 * Fills an image of the area's size with one colour and wraps it in a PictureFrame at the area's
 * position.
 */
#include "tests/picture/support/TestFrames.h"

#include "picture/control/DecodedPicture.h"

#include <QImage>

namespace pixmetra::test {

PictureFrame SolidPictureFrame(const QRect& area, QColor colour, int delay, int disposal)
{
    // The alpha channel lets a transparent colour stay see-through.
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    PictureFrame frame;
    frame.pPicture = DecodedPicture::FromImage(image);
    frame.nLeft = area.left();
    frame.nTop = area.top();
    frame.nWidth = area.width();
    frame.nHeight = area.height();
    frame.nDelay = delay;
    frame.nDisposal = static_cast<GifDisposal>(disposal);
    return frame;
}

}  // namespace pixmetra::test
