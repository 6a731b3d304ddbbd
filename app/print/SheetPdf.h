// A PDF of one sheet, written directly: its page has the exact size of the
// printer page in hundredths of a point (QPdfWriter rounds pages to whole
// points, up to 0.18 mm off), the picture goes in as one JPEG at its
// decoded pixels, and the crop marks as thin black lines.
#pragma once

#include "app/print/OutputFile.h"
#include "app/print/SheetOutput.h"

#include <string>

namespace pixmetra {

inline constexpr int kPdfJpegQuality = 95;

// The failure in German; empty on success. The file is written as
// WriteOutputFile writes it: never onto a device, and into a FIFO only as
// pipes allows.
std::string WriteSheetPdf(const std::string& path, const SheetPage& page, const PrintPicture& picture,
                          PipeTarget pipes);

}  // namespace pixmetra
