#include "print/SheetLayout.h"

#include <algorithm>

namespace pixmetra {
namespace {

// One axis: the picture of length image centred on paper of length paper;
// an overhang is cut off in equal halves.
struct Axis {
    double pictureStart;
    double printedStart;
    double printedLength;
    double partStart;
    double partLength;
};

Axis CentreOnAxis(double paper, double image)
{
    const double start = (paper - image) / 2.0;
    const double printedStart = std::max(start, 0.0);
    const double printedEnd = std::min(start + image, paper);
    return Axis{start, printedStart, printedEnd - printedStart, (printedStart - start) / image,
                (printedEnd - printedStart) / image};
}

}  // namespace

std::optional<SheetLayout> LayoutSheet(const CalculatorRecord& r)
{
    return LayoutSheet(r.m_dCalcPaperH, r.m_dCalcPaperV, r.m_dCalcImageH, r.m_dCalcImageV);
}

std::optional<SheetLayout> LayoutSheet(const Plan& plan)
{
    return LayoutSheet(plan.paperH, plan.paperV, plan.imageH, plan.imageV);
}

std::optional<SheetLayout> LayoutSheet(double paperHCm, double paperVCm, double imageHCm, double imageVCm)
{
    const double paperH = paperHCm * kMillimetresPerCentimetre;
    const double paperV = paperVCm * kMillimetresPerCentimetre;
    const double imageH = imageHCm * kMillimetresPerCentimetre;
    const double imageV = imageVCm * kMillimetresPerCentimetre;
    if (!(paperH > 0.0 && paperV > 0.0 && imageH > 0.0 && imageV > 0.0))
        return std::nullopt;
    // Every case of the preview is this one placement: with borders the
    // image is smaller than the paper, cut it is larger, stretched and
    // exact it equals the paper (to the hundredth of a centimetre).
    const Axis h = CentreOnAxis(paperH, imageH);
    const Axis v = CentreOnAxis(paperV, imageV);
    SheetLayout sheet;
    sheet.width = paperH;
    sheet.height = paperV;
    sheet.picture = MmRect{h.pictureStart, v.pictureStart, imageH, imageV};
    sheet.printed = MmRect{h.printedStart, v.printedStart, h.printedLength, v.printedLength};
    sheet.part = PicturePart{h.partStart, v.partStart, h.partLength, v.partLength};
    return sheet;
}

}  // namespace pixmetra
