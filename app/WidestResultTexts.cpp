#include "app/WidestResultTexts.h"

#include "res/ControlIds.h"

namespace pixmetra {

using namespace res;

// Found from the input ranges (pixels up to 20000, dpi 1 to 1000, paper up to
// 10000 cm) and the formats "%d" and "%.2lf". Digits are all one width, so a
// text stands for every text of its length. No result is negative; the
// negative paper text only keeps a sign in reserve.
const std::vector<WidestResultText>& WidestResultTexts()
{
    // 20000 pixels at 1 dpi; 10000 cm paper.
    const QStringList paper = {QStringLiteral("50800.00"), QStringLiteral("-10000.00")};
    // A 20000 x 1 picture cut to cover 0.01 x 10000 cm of paper.
    const QStringList image = {QStringLiteral("200000000.00")};
    const QStringList loss = {QStringLiteral("199999999.99")};
    // 10000 cm at 1000 dpi with the Bayer surcharge.
    const QStringList format = {QStringLiteral("5082677")};
    // A tiny paper size drives the resolution to the largest integer.
    const QStringList resolution = {QStringLiteral("2147483647")};
    const QStringList border = {QStringLiteral("10000.00"), QStringLiteral("-10000.00")};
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
