#include "app/WidestResultTexts.h"

#include "calculator/CalculatorRecord.h"
#include "calculator/Conversions.h"
#include "calculator/InputLimits.h"
#include "calculator/NumberText.h"
#include "res/ControlIds.h"

#include <limits>

namespace pixmetra {

using namespace res;

namespace {

QString Hundredths(double value)
{
    return QString::fromStdString(FormatHundredths(value));
}

}  // namespace

// Found from the input ranges and the formats "%d" and "%.2lf". Digits are
// all one width, so a text stands for every text of its length. No result is
// negative; the negative paper text only keeps a sign in reserve.
const std::vector<WidestResultText>& WidestResultTexts()
{
    // The most pixels at 1 dpi; the largest paper.
    const QStringList paper = {Hundredths(PrintLengthCm(kMaxPixels, 1.0)), Hundredths(-kMaxPaperCm)};
    // A picture of the most pixels by 1 cut to cover 0.01 cm by the largest
    // paper: the image is that many times the paper, the loss all but 0.01.
    const double hugeImage = kMaxPaperCm * kMaxPixels;
    const QStringList image = {Hundredths(hugeImage)};
    const QStringList loss = {Hundredths(hugeImage - 0.01)};
    // The largest paper at the most dpi with the Bayer surcharge.
    const QStringList format = {
        QString::fromStdString(FormatInteger(RequiredPixels(kCcdBayer, kMaxPaperCm * kInchesPerCm * kMaxDpi)))};
    // A tiny paper size drives the resolution to the largest integer.
    const QStringList resolution = {QString::fromStdString(FormatInteger(std::numeric_limits<int>::max()))};
    const QStringList border = {Hundredths(kMaxPaperCm), Hundredths(-kMaxPaperCm)};
    static const std::vector<WidestResultText> texts = {
        {IDC_PAPER_H_TEXT, paper},
        {IDC_PAPER_V_TEXT, paper},
        {IDC_IMAGE_H_TEXT, image},
        {IDC_IMAGE_V_TEXT, image},
        {IDC_FORMAT_H_TEXT, format},
        {IDC_FORMAT_V_TEXT, format},
        {IDC_RESOLUTION_H_TEXT, resolution},
        {IDC_RESOLUTION_V_TEXT, resolution},
        {IDC_BORDER_H_TEXT, border},
        {IDC_BORDER_V_TEXT, border},
        {IDC_LOSS_H_TEXT, loss},
        {IDC_LOSS_V_TEXT, loss},
    };
    return texts;
}

}  // namespace pixmetra
