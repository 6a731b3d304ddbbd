// A finished sheet as one lab file, for a lab's large-format print: the
// sheet's pixels at the chosen resolution, its prints and crop marks
// painted as the printer gets them, written as the lab files are.
#pragma once

#include "app/printsheet/SheetOrder.h"
#include "picture/decode/Operation.h"

#include <QImage>

#include <string>

namespace pixmetra {

// More than this is no sheet a lab prints in one piece, and its pixels
// alone would take most of the memory an export may use.
inline constexpr long long kMostSheetLabPixels = 120'000'000;

struct SheetLabPixels {
    QImage image;  // RGB888, sRGB
    bool cancelled = false;
    std::string failure;  // German
};

SheetLabPixels RenderSheetLabPixels(const PlannedSheets& planned, std::size_t sheet, int dpi,
                                    Operation* operation = nullptr);

// The failure in German; empty on success. An existing file is kept unless
// overwrite is asked; a file that is not a regular one never.
std::string WriteSheetLabFile(const std::string& path, const PlannedSheets& planned, std::size_t sheet, int dpi,
                              bool overwrite, Operation* operation = nullptr);

}  // namespace pixmetra
