// What pixmetra-calc writes: the window's six result rows with the rating,
// one CSV row, or one JSON object per calculation, and its errors.
#pragma once

#include "picture/header/ImageHeader.h"
#include "tools/pixmetra-calc/Calculation.h"
#include "tools/pixmetra-calc/Options.h"

#include <optional>
#include <string>

namespace pixmetra::cli {

// The picture file a calculation took its pixels from.
struct PictureFile {
    std::string path;
    int storedWidth = 0;  // as the file stores them, before the turn
    int storedHeight = 0;
    int orientation = 1;
    const char* format = "";  // "JPEG", "PNG", ...
    // The resolution the file states, turned upright with the pixels; none
    // when it states none.
    std::optional<StoredDpi> storedDpi = std::nullopt;
};

// "(sehr gut)" or, when the two axes differ, "(gut x sehr gut)".
std::string RatingSuffix(int dpiH, int dpiV);

std::string ResultRows(const Calculation& calculation);
std::string CsvHeader();
std::string CsvRow(const Calculation& calculation, const std::optional<PictureFile>& picture);
std::string JsonResult(const Arguments& args, const Calculation& calculation,
                       const std::optional<PictureFile>& picture);

// The list of --list-papers in the chosen format.
std::string PaperList(OutputFormat format, bool noHeader = false);

// "pixmetra-calc: SUBJECT: REASON", or a JSON object carrying the same.
// isFile tells whether the subject is a file rather than an option.
// A hint follows as a line of its own, or as "hint" in JSON.
std::string ErrorText(const std::string& subject, const std::string& reason, bool isFile, OutputFormat format,
                      const std::string& hint = {});

}  // namespace pixmetra::cli
