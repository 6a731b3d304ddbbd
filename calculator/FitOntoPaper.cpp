#include "calculator/FitOntoPaper.h"

#include "calculator/Conversions.h"
#include "calculator/NumberText.h"
#include "calculator/Texts.h"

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

enum class FitCase { L1, L2, P1, P2 };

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
    if (r.m_dCalcImageH == 0.0 || r.m_dCalcImageV == 0.0 || r.m_nCalcPixelsH == 0 || r.m_nCalcPixelsV == 0) {
        return false;
    }

    const bool landscape = r.m_nCalcPixelsH >= r.m_nCalcPixelsV;
    r.m_dAspectRatio = r.m_nCalcPixelsH > r.m_nCalcPixelsV ? r.m_dPixelsH / r.m_dPixelsV : r.m_dPixelsV / r.m_dPixelsH;

    if (r.m_bKeepAspect != 0) {
        const double a = r.m_dAspectRatio;
        const double PH = r.m_dCalcPaperH;
        const double PV = r.m_dCalcPaperV;
        double& IH = r.m_dCalcImageH;
        double& IV = r.m_dCalcImageV;

        FitCase fit;
        if (landscape) {
            if (IH > IV) {
                fit = FitCase::L1;
                IH = FloorToHundredths(IV * a);
                if (IH > PH) {
                    IH = PH;
                    IV = FloorToHundredths(PH / a);
                    r.m_bFitClamped = true;
                }
            } else {
                fit = FitCase::L2;
                IV = FloorToHundredths(IH / a);
            }
        } else if (IH >= IV) {
            fit = FitCase::P1;
            IH = FloorToHundredths(IV / a);
        } else {
            fit = FitCase::P2;
            IV = FloorToHundredths(IH * a);
            if (IV > PV) {
                IV = PV;
                IH = FloorToHundredths(PV / a);
                r.m_bFitClamped = true;
            }
        }
        const bool limited = r.m_bFitClamped;

        if (r.m_bAcceptBorders != 0) {
            // One strip of uncovered paper: full width by the uncovered
            // height, or the uncovered width by the image height.
            const bool spansWidth =
                (fit == FitCase::L1 && limited) || fit == FitCase::L2 || (fit == FitCase::P2 && !limited);
            if (spansWidth) {
                r.m_strBorderH = FormatHundredths(IH);
                r.m_strBorderV = FormatHundredths(PV - IV);
            } else {
                r.m_strBorderH = FormatHundredths(PH - IH);
                r.m_strBorderV = FormatHundredths(IV);
            }
            r.m_strLossH = kZeroText;
            r.m_strLossV = kZeroText;
        } else {
            // Enlarge until the paper is covered; the overhang is cut off.
            switch (fit) {
            case FitCase::L1:
                if (!limited) {
                    IH = PH;
                    IV = FloorToHundredths(IH / a);
                } else {
                    IH = FloorToHundredths(a * PV);
                    IV = PV;
                }
                break;
            case FitCase::L2:
                IV = PV;
                IH = FloorToHundredths(IV * a);
                break;
            case FitCase::P1:
                IH = PH;
                IV = FloorToHundredths(IH * a);
                break;
            case FitCase::P2:
                if (!limited) {
                    IV = PV;
                    IH = FloorToHundredths(IV / a);
                } else {
                    IV = FloorToHundredths(PH * a);
                    IH = PH;
                }
                break;
            }
            const bool cutVertical =
                (fit == FitCase::L1 && !limited) || fit == FitCase::P1 || (fit == FitCase::P2 && limited);
            if (cutVertical) {
                r.m_dCalcLoss = IV - PV;
                r.m_strLossH = FormatHundredths(PH);
                r.m_strLossV = FormatHundredths(r.m_dCalcLoss);
            } else {
                r.m_dCalcLoss = IH - PH;
                r.m_strLossH = FormatHundredths(r.m_dCalcLoss);
                r.m_strLossV = FormatHundredths(PV);
            }
            r.m_bLossVertical = cutVertical;
            r.m_strBorderH = kZeroText;
            r.m_strBorderV = kZeroText;
        }
    }

    if (IsZeroText(r.m_strBorderH) || IsZeroText(r.m_strBorderV)) {
        r.m_strBorderH = kZeroText;
        r.m_strBorderV = kZeroText;
    }
    if (IsZeroText(r.m_strLossH) || IsZeroText(r.m_strLossV)) {
        r.m_strLossH = kZeroText;
        r.m_strLossV = kZeroText;
    }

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
