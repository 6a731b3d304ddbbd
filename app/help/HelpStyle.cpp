/*
 * Measures the contrast between colours and shifts a colour until it can be read on given
 * backgrounds. HelpColoursOf takes the palette's colours through ReadableOn, text first because
 * link and heading fall back on it, and HelpStyleSheet writes the result as style rules. The
 * functions keep no state.
 */
#include "app/help/HelpStyle.h"

#include <algorithm>
#include <cmath>

namespace pixmetra::help {
namespace {

// Undoes the sRGB curve for one channel from 0 to 1, because luminance adds up light and not
// stored values.
double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so the result runs from 0 for black to 1 for white.
double Luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double WorstContrast(const QColor& colour, std::initializer_list<QColor> backgrounds)
{
    // The highest ratio there is, white on black: 1.05 / 0.05. With no backgrounds it stays, and
    // any colour passes.
    double worst = 21.0;
    for (const QColor& background : backgrounds)
        worst = std::min(worst, ContrastRatio(colour, background));
    return worst;
}

// A share of 0 gives from, 1 gives to. Halfway from 0 to 255 is 127.5, rounded to 128. The result
// is opaque.
QColor Mixed(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto channel = [share](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * share)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, std::initializer_list<QColor> backgrounds, const QColor& text)
{
    if (WorstContrast(wanted, backgrounds) >= kMinContrast)
        return wanted.toRgb();
    QColor ink = text.toRgb();
    // On one background the better of black and white does reach the minimum: their two ratios
    // multiply to 21, so the larger is at least 4.58.
    if (WorstContrast(ink, backgrounds) < kMinContrast) {
        const QColor black(0, 0, 0);
        const QColor white(255, 255, 255);
        ink = WorstContrast(black, backgrounds) >= WorstContrast(white, backgrounds) ? black : white;
    }
    constexpr int kSteps = 64;
    // Takes the first step that passes, to stay near the wanted colour; step 16 is a quarter of
    // the way. The last step would be ink itself, which is returned after the loop.
    for (int step = 1; step < kSteps; ++step) {
        const QColor candidate = Mixed(wanted, ink, double(step) / kSteps);
        if (WorstContrast(candidate, backgrounds) >= kMinContrast)
            return candidate;
    }
    return ink;
}

HelpColours HelpColoursOf(const QPalette& palette)
{
    HelpColours colours;
    // The active group is named throughout, so the colours do not depend on whether the window has
    // the focus.
    colours.background = palette.color(QPalette::Active, QPalette::Base);
    colours.example = palette.color(QPalette::Active, QPalette::AlternateBase);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    colours.text = ReadableOn(text, {colours.background, colours.example}, text);
    colours.link = ReadableOn(palette.color(QPalette::Active, QPalette::Link), {colours.background, colours.example},
                              colours.text);
    colours.heading =
        ReadableOn(palette.color(QPalette::Active, QPalette::Highlight), {colours.background}, colours.text);
    return colours;
}

QString HelpStyleSheet(const HelpColours& colours)
{
    const auto name = [](const QColor& colour) { return colour.name(QColor::HexRgb); };
    return QStringLiteral("body { color: %1; }\n"
                          "a { color: %2; }\n"
                          "h1, h2, h3, h4, h5, h6 { color: %3; }\n"
                          ".beispiel { background-color: %4; }\n")
        .arg(name(colours.text), name(colours.link), name(colours.heading), name(colours.example));
}

}  // namespace pixmetra::help
