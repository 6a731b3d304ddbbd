/*
 * Sets the size in pixels, not points, so the screen's dpi does not change it.
 */
#include "app/toolkit/DialogFont.h"

namespace pixmetra {

QFont DialogFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kDialogFontPixelSize);
    return font;
}

}  // namespace pixmetra
