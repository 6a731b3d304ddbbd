// The help book's colours taken from the window's palette, so that its text,
// links and headings stay readable on a light and on a dark desktop.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <initializer_list>

namespace pixmetra::help {

// What text needs against its background to be read comfortably (the
// common accessibility rule for normal text).
inline constexpr double kMinContrast = 4.5;

// The contrast ratio of two colours, 1 to 21, from their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);

// wanted itself when it reaches kMinContrast against every background,
// else wanted mixed toward the palette's text colour (or toward black or
// white, should that fail too) just far enough to reach it.
QColor ReadableOn(const QColor& wanted, std::initializer_list<QColor> backgrounds, const QColor& text);

struct HelpColours {
    QColor background;  // page background: the palette's base
    QColor example;     // background of example tables: alternate base
    QColor text;
    QColor link;
    QColor heading;  // the palette's accent (highlight), made readable
};
HelpColours HelpColoursOf(const QPalette& palette);

// The style rules the window puts before the book's own style sheet.
QString HelpStyleSheet(const HelpColours& colours);

}  // namespace pixmetra::help
