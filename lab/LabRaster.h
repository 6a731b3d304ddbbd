// A file for a photo lab: exactly the pixels of the lab's paper at the
// chosen resolution, turned to the picture as "maximale Bildgrösse" turns
// the paper, and where in it the picture goes, by the calculator's own fit
// and the print's own placement.
#pragma once

#include "calculator/Plan.h"
#include "calculator/QualityRating.h"
#include "print/PrintPixels.h"
#include "print/SheetLayout.h"

#include <optional>

namespace pixmetra {

inline constexpr int kLabDefaultDpi = 300;

// How the picture fills the paper, as the calculator's options have it.
enum class LabFit {
    Borders,   // proportions kept, white borders
    Cut,       // proportions kept, cut centred to fill the paper
    Stretched  // proportions not kept
};

// The most pixels a lab file has on a side: 1.5 m at 2400 dpi, beyond any
// lab's paper, and well inside an int.
inline constexpr int kMostLabPixels = 150000;

// round(cm / 2.54 x dpi): 10.2 cm at 300 dpi is 1205. 0 beyond kMostLabPixels.
int LabPixelsPerSide(double cm, int dpi);

struct LabRaster {
    int width = 0;  // the file's pixels: the paper at the dpi, turned to the picture
    int height = 0;
    PixelRect target;   // where the picture goes in it; white around it
    PixelRect source;   // the pixels of the upright picture that go there
    SheetLayout sheet;  // the paper and picture in mm, as the print places them
    int dpiH = 0;       // the picture's own resolution on the paper, as "Berechnen" shows it
    int dpiV = 0;
    bool enlarged = false;  // the picture has fewer pixels than its place in the file
    PrintQuality rating = PrintQuality::Weak;
};

// "Berechnen" in "Papiergrösse und Pixel" for a picture on a paper with the
// fit: what a lab file and a print on a sheet are planned with.
PlanInputs FitInputs(int pictureWidth, int pictureHeight, double paperWidthCm, double paperHeightCm, LabFit fit,
                     bool turnToPicture, int ccdType);

// The upright picture's pixels on paper of widthCm x heightCm (either turn).
// Nothing when a side, a pixel count or dpi is not positive, or the file
// would have more than kMostLabPixels on a side.
std::optional<LabRaster> PlanLabRaster(int pictureWidth, int pictureHeight, double paperWidthCm, double paperHeightCm,
                                       LabFit fit, int dpi, int ccdType = 0);

}  // namespace pixmetra
