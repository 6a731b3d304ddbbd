// The data of the main dialog: inputs bound to the form, options, the twelve
// result texts and the working values of the last calculation. Plain data so
// every calculation runs without a window.
#pragma once

#include <string>

namespace pixmetra {

enum CcdType : int {
    kCcdNone = 0,
    kCcdBayer = 1,
    kCcdFoveon = 2,
    kCcdUnset = -1,
};

struct CalculatorRecord {
    int m_bMaxSize = 0;
    int m_bKeepAspect = 0;
    int m_bAcceptBorders = 0;
    int m_nCcdType = kCcdUnset;
    std::string m_strResolutionH;
    std::string m_strResolutionV;
    std::string m_strFormatH;
    std::string m_strFormatV;
    std::string m_strImageH;
    std::string m_strImageV;
    std::string m_strLossV;
    std::string m_strPaperH;
    std::string m_strPaperV;
    std::string m_strLossH;
    std::string m_strBorderH;
    std::string m_strBorderV;
    std::string m_strImagePath;
    std::string m_strMode;
    double m_dPaperH = 0.0;
    double m_dPaperV = 0.0;
    int m_nDpiH = 0;
    int m_nDpiV = 0;
    int m_nPixelsH = 0;
    int m_nPixelsV = 0;
    double m_dCalcPaperH = 0.0;
    double m_dCalcPaperV = 0.0;
    double m_dPixelsH = 0.0;
    double m_dDpiH = 0.0;
    double m_dPixelsV = 0.0;
    double m_dDpiV = 0.0;
    double m_dAspectRatio = 0.0;
    double m_dCalcLoss = 0.0;
    bool m_bFitClamped = false;
    bool m_bResultValid = false;
    bool m_bLossVertical = false;
    int m_nCalcPixelsH = 0;
    int m_nCalcPixelsV = 0;
    int m_nCalcDpiH = 0;
    int m_nCalcDpiV = 0;
    double m_dCalcImageH = 0.0;
    double m_dCalcImageV = 0.0;
};

// Empties the result texts and the image path and zeroes the six numeric
// inputs; mode, options, sensor and working values stay.
void ClearInputsAndResults(CalculatorRecord& record);

// The options and sensor the form opens with.
void ApplyStartupDefaults(CalculatorRecord& record);

}  // namespace pixmetra
