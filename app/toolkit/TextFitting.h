// Makes a static text able to show a text wider than its template place.
// The template place stays the anchor: a right-aligned text grows to the
// left, a left-aligned one to the right, as far as the nearest control
// beside it in its row; where that room is still too narrow for a text, the
// font is condensed for that text only, just enough to fit.
#pragma once

#include <QStringList>

#include <vector>

class QLabel;
class QWidget;

namespace pixmetra {

// The narrowest stretch (percent of the normal width) a fitted text gets;
// below it digits run together.
constexpr int kNarrowestStretch = 50;

// Makes room in label for the widest of texts. label must be one of
// controls (the dialog's controls; those that enclose the label, group
// boxes, are not in its way). Its text is then best set by SetFittedText.
void FitWidestText(QLabel& label, const QStringList& texts, const std::vector<QWidget*>& controls);

// Sets the label's text; a label prepared by FitWidestText condenses its
// font as far as this text needs, and takes its normal font back for a text
// that fits.
void SetFittedText(QLabel& label, const QString& text);

}  // namespace pixmetra
