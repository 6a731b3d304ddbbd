#include "calculator/FitOntoPaper.h"

#include "calculator/Conversions.h"
#include "calculator/Modes.h"
#include "calculator/NumberText.h"
#include "calculator/Texts.h"

#include <string>
#include <utility>

namespace pixmetra {
namespace {

bool IsZeroText(const std::string& text)
{
    return text == kZeroText;
}

// The resolution an image side gives; a side of 0 gives 0 instead of a
// division by zero.
int ResolutionDpi(double pixels, double imageCm)
{
    if (imageCm == 0.0)
        return 0;
    return TruncToInt(pixels / imageCm * kCmPerInch + kRoundingAddend);
}

// How the picture meets the paper, and so which paper side the image takes
// in the first fit. Square pictures count as landscape.
enum class FitCase {
    LandscapeOnWidePaper,  // paper wider than tall: the image takes the paper's height
    LandscapeOnTallPaper,  // paper taller than wide or square: the image takes the paper's width
    PortraitOnWidePaper,   // paper wider than tall or square: the image takes the paper's height
    PortraitOnTallPaper,   // paper taller than wide: the image takes the paper's width
};

// The first fit: the image keeps the picture's proportions and takes one
// paper side. Where the other side comes out beyond the paper, the image
// is limited by that side instead and m_bFitClamped is set.
FitCase FitWithinPaper(CalculatorRecord& r, bool landscape)
{
    const double aspect = r.m_dAspectRatio;
    const double paperH = r.m_dCalcPaperH;
    const double paperV = r.m_dCalcPaperV;
    // Still equal to the paper: the case tests compare the paper's sides.
    double& imageH = r.m_dCalcImageH;
    double& imageV = r.m_dCalcImageV;

    if (landscape) {
        if (imageH > imageV) {
            imageH = FloorToHundredths(imageV * aspect);
            if (imageH > paperH) {
                imageH = paperH;
                imageV = FloorToHundredths(paperH / aspect);
                r.m_bFitClamped = true;
            }
            return FitCase::LandscapeOnWidePaper;
        }
        imageV = FloorToHundredths(imageH / aspect);
        return FitCase::LandscapeOnTallPaper;
    }
    if (imageH >= imageV) {
        imageH = FloorToHundredths(imageV / aspect);
        return FitCase::PortraitOnWidePaper;
    }
    imageV = FloorToHundredths(imageH * aspect);
    if (imageV > paperV) {
        imageV = paperV;
        imageH = FloorToHundredths(paperV / aspect);
        r.m_bFitClamped = true;
    }
    return FitCase::PortraitOnTallPaper;
}

// Borders accepted: the first fit is the image. The uncovered paper is one
// strip, the full width by the uncovered height or the uncovered width by
// the image height.
void LeaveWhiteBorder(CalculatorRecord& r, FitCase fit, bool clamped)
{
    const double paperH = r.m_dCalcPaperH;
    const double paperV = r.m_dCalcPaperV;
    const double imageH = r.m_dCalcImageH;
    const double imageV = r.m_dCalcImageV;

    const bool spansWidth = (fit == FitCase::LandscapeOnWidePaper && clamped) || fit == FitCase::LandscapeOnTallPaper ||
                            (fit == FitCase::PortraitOnTallPaper && !clamped);
    if (spansWidth) {
        r.m_strBorderH = FormatHundredths(imageH);
        r.m_strBorderV = FormatHundredths(paperV - imageV);
    } else {
        r.m_strBorderH = FormatHundredths(paperH - imageH);
        r.m_strBorderV = FormatHundredths(imageV);
    }
    r.m_strLossH = kZeroText;
    r.m_strLossV = kZeroText;
}

// Borders not accepted: the side the first fit left short of the paper
// becomes the paper's side, the other follows from the proportions and
// reaches beyond the paper. That overhang, both ends together, is cut off.
void CutToCoverPaper(CalculatorRecord& r, FitCase fit, bool clamped)
{
    const double aspect = r.m_dAspectRatio;
    const double paperH = r.m_dCalcPaperH;
    const double paperV = r.m_dCalcPaperV;
    double& imageH = r.m_dCalcImageH;
    double& imageV = r.m_dCalcImageV;

    switch (fit) {
    case FitCase::LandscapeOnWidePaper:
        if (!clamped) {
            imageH = paperH;
            imageV = FloorToHundredths(imageH / aspect);
        } else {
            imageH = FloorToHundredths(aspect * paperV);
            imageV = paperV;
        }
        break;
    case FitCase::LandscapeOnTallPaper:
        imageV = paperV;
        imageH = FloorToHundredths(imageV * aspect);
        break;
    case FitCase::PortraitOnWidePaper:
        imageH = paperH;
        imageV = FloorToHundredths(imageH * aspect);
        break;
    case FitCase::PortraitOnTallPaper:
        if (!clamped) {
            imageV = paperV;
            imageH = FloorToHundredths(imageV / aspect);
        } else {
            imageV = FloorToHundredths(paperH * aspect);
            imageH = paperH;
        }
        break;
    }
    const bool cutTopAndBottom = (fit == FitCase::LandscapeOnWidePaper && !clamped) ||
                                 fit == FitCase::PortraitOnWidePaper ||
                                 (fit == FitCase::PortraitOnTallPaper && clamped);
    if (cutTopAndBottom) {
        r.m_dCalcLoss = imageV - paperV;
        r.m_strLossH = FormatHundredths(paperH);
        r.m_strLossV = FormatHundredths(r.m_dCalcLoss);
    } else {
        r.m_dCalcLoss = imageH - paperH;
        r.m_strLossH = FormatHundredths(r.m_dCalcLoss);
        r.m_strLossV = FormatHundredths(paperV);
    }
    r.m_bLossVertical = cutTopAndBottom;
    r.m_strBorderH = kZeroText;
    r.m_strBorderV = kZeroText;
}

// A pair with one zero text counts as none at all.
void ClearPairWithZero(std::string& first, std::string& second)
{
    if (IsZeroText(first) || IsZeroText(second)) {
        first = kZeroText;
        second = kZeroText;
    }
}

}  // namespace

bool MatchPaperOrientation(CalculatorRecord& r, int pixelsH, int pixelsV, double paperH, double paperV)
{
    const bool turn = (pixelsH > pixelsV && paperH < paperV) || (pixelsH < pixelsV && paperH > paperV);
    if (!turn)
        return false;
    std::swap(r.m_dCalcImageH, r.m_dCalcImageV);
    r.m_dCalcPaperH = r.m_dCalcImageH;
    r.m_dCalcPaperV = r.m_dCalcImageV;
    return true;
}

bool FitOntoPaper(CalculatorRecord& r)
{
    if (r.m_bMaxSize == 1) {
        MatchPaperOrientation(r, r.m_nCalcPixelsH, r.m_nCalcPixelsV, r.m_dCalcImageH, r.m_dCalcImageV);
    }
    if (FirstMissingInput(r, CalcMode::PaperAndPixels))
        return false;

    const bool landscape = r.m_nCalcPixelsH >= r.m_nCalcPixelsV;
    r.m_dAspectRatio = r.m_nCalcPixelsH > r.m_nCalcPixelsV ? r.m_dPixelsH / r.m_dPixelsV : r.m_dPixelsV / r.m_dPixelsH;

    if (r.m_bKeepAspect != 0) {
        const FitCase fit = FitWithinPaper(r, landscape);
        const bool clamped = r.m_bFitClamped;
        if (r.m_bAcceptBorders != 0) {
            LeaveWhiteBorder(r, fit, clamped);
        } else {
            CutToCoverPaper(r, fit, clamped);
        }
    }

    ClearPairWithZero(r.m_strBorderH, r.m_strBorderV);
    ClearPairWithZero(r.m_strLossH, r.m_strLossV);

    r.m_dPixelsH = EffectivePixels(r.m_nCcdType, r.m_nCalcPixelsH);
    r.m_dPixelsV = EffectivePixels(r.m_nCcdType, r.m_nCalcPixelsV);
    r.m_nCalcDpiH = ResolutionDpi(r.m_dPixelsH, r.m_dCalcImageH);
    r.m_nCalcDpiV = ResolutionDpi(r.m_dPixelsV, r.m_dCalcImageV);

    if (r.m_bKeepAspect == 1 && r.m_bAcceptBorders == 1) {
        r.m_strLossH = kZeroText;
        r.m_strLossV = kZeroText;
    }
    if (r.m_bKeepAspect == 0) {
        r.m_strBorderH = kZeroText;
        r.m_strBorderV = kZeroText;
        r.m_strLossH = kZeroText;
        r.m_strLossV = kZeroText;
    }
    return true;
}

}  // namespace pixmetra
