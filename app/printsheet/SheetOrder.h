// An order of several prints planned onto sheets: each print's own paper
// with its picture as the calculator fits it (the same sheet the single
// print would have), then all of them packed onto as few sheets as the
// guillotine layout allows.
#pragma once

#include "lab/LabRaster.h"
#include "picture/decode/PictureFile.h"
#include "print/SheetLayout.h"
#include "sheet/SheetPacking.h"

#include <optional>
#include <string>
#include <vector>

namespace pixmetra {

struct SheetOrderItem {
    std::string picturePath;
    std::string paperName;  // the preset's name; empty for a typed size
    double paperWidthCm = 0.0;
    double paperHeightCm = 0.0;
    int copies = 1;
    LabFit fit = LabFit::Borders;
    bool turnToPicture = true;  // the paper turned to stand as the picture does
};

struct SheetPrintJob {
    std::string picturePath;
    SheetLayout layout;    // the print's paper and its picture, mm, upright as planned
    FileIdentity planned;  // the file the plan was made from
};

struct PlannedSheets {
    std::vector<SheetPrintJob> prints;  // in the order's order
    SheetPlan plan;
    std::string failure;  // German, naming the picture: one that cannot be read or planned

    bool Ready() const { return failure.empty() && plan.refusal.empty() && plan.tooLarge.empty(); }
};

// The print of an upright picture of width x height pixels on its paper.
std::optional<SheetLayout> PlanPrintLayout(int pictureWidth, int pictureHeight, double paperWidthCm,
                                           double paperHeightCm, LabFit fit, bool turnToPicture, int ccdType = 0);

// What a refusal of the packing names: the picture's file name and its paper.
std::string PrintName(const SheetOrderItem& item);

PlannedSheets PlanSheets(const std::vector<SheetOrderItem>& order, const SheetPaper& paper, const SheetSpacing& spacing,
                         int ccdType = 0);

}  // namespace pixmetra
