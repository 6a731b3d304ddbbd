// The chosen picture decoded again for printing: only the part that lands
// on the sheet, at the pixels the printer can place (never more than the
// picture has), in sRGB. The pixels stay as the file stores them; the
// orientation tells how they stand upright.
#pragma once

#include "picture/decode/Operation.h"
#include "picture/decode/PictureFile.h"
#include "print/SheetLayout.h"

#include <QImage>

#include <atomic>
#include <string>

namespace pixmetra {

// Shared with the thread that decodes: how far it is, and a request to stop.
using PrintProgress = Operation;

struct PrintPicture {
    QImage pixels;  // RGB888, sRGB, as stored
    int orientation = 1;
    bool cancelled = false;
    std::string failure;  // German, for the user

    explicit operator bool() const { return !pixels.isNull(); }
};

// A picture is printed within the preview's limit (FitsRowDecodeLimit);
// the printed pixels, held whole for the page, within this one.
inline constexpr long long kMaxPrintedPixels = 120'000'000;
inline constexpr long kJpegWorkingMemory = 256L * 1024 * 1024;

// dpiX and dpiY: the printer's dots per inch across and down the page.
// planned, when given, is the file the plan was made from: a file replaced
// or changed since is refused, never printed into the old plan.
PrintPicture DecodeForPrint(const std::string& path, const SheetLayout& sheet, double dpiX, double dpiY,
                            PrintProgress* progress = nullptr, const FileIdentity* planned = nullptr);

// Why a picture changed since it was planned is not printed, naming it.
std::string ChangedSincePlan(const std::string& path);

}  // namespace pixmetra
