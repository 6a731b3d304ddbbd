// Makes a static text able to show a text wider than its template place.
// The template place stays the anchor: a right-aligned text grows to the
// left, a left-aligned one to the right, as far as the nearest control
// beside it in its row; where that room is still too narrow, the label's
// font is condensed until the text fits.
#pragma once

#include <QStringList>

#include <vector>

class QLabel;
class QWidget;

namespace pixmetra {

// The narrowest stretch (percent of the normal width) a fitted text gets;
// below it digits run together.
constexpr int kNarrowestStretch = 50;

// Fits the widest of texts into label, which must be one of controls (the
// dialog's controls; those that enclose the label, group boxes, are not
// in its way).
void FitWidestText(QLabel& label, const QStringList& texts, const std::vector<QWidget*>& controls);

}  // namespace pixmetra
