// A planned sheet on its way out: checked against the printer's page, then
// painted on the printer, or written as a PDF when the printer prints to a
// file.
#pragma once

#include "app/print/SheetOutput.h"
#include "print/PrintSettings.h"

#include <QPageLayout>

#include <optional>
#include <string>

class QPrinter;

namespace pixmetra {

// What the last successful calculation planned for the chosen picture.
struct SheetJob {
    std::string picturePath;
    SheetLayout sheet;
    PrintSettings settings;
    // The version of the file the plan was made from, where known.
    std::optional<FileIdentity> planned = std::nullopt;
};

// A PDF has no margins and places any pixel; this is the pixel density a
// picture is printed with at most.
inline constexpr double kPdfDpi = 600.0;

struct PreparedPage {
    SheetPage page;
    std::string refusal;  // German; empty when the sheet fits
};

PreparedPage PreparePage(const SheetJob& job, const QPageLayout& layout);

// Dots per inch the printer (or the PDF it writes) places.
double PrintDpi(const QPrinter& printer);

// Paints on the printer, which must be set to the page's layout with a full
// page; a printer that prints to a PDF file gets the PDF written directly,
// never into a pipe, where the window would wait on its reader.
// The failure in German; empty on success.
std::string PrintPage(QPrinter& printer, const SheetPage& page, const PrintPicture& picture);

}  // namespace pixmetra
