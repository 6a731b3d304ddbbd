#include "app/toolkit/TextFitting.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace pixmetra {
namespace {

// Rounded up from the exact advance: a label wraps or clips a text that is
// a fraction of a pixel wider than its room.
int WidestAdvance(const QFont& font, const QStringList& texts)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return int(std::ceil(widest));
}

constexpr const char* kFittedProperty = "fittedText";
constexpr int kNeighbourGap = 3;

bool SharesRow(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

}  // namespace

void FitWidestText(QLabel& label, const QStringList& texts, const std::vector<QWidget*>& controls)
{
    const QRect place = label.geometry();
    const bool growLeft = (label.alignment() & Qt::AlignRight) != 0;
    // Room up to the nearest control on the growing side, within the parent.
    int limit = growLeft ? 0 : (label.parentWidget() != nullptr ? label.parentWidget()->width() : place.right() + 1);
    for (const QWidget* other : controls) {
        const QRect rect = other->geometry();
        if (other == &label || rect.isEmpty() || rect.contains(place) || !SharesRow(rect, place))
            continue;
        if (growLeft && rect.left() < place.left())
            limit = std::max(limit, rect.right() + 1);
        else if (!growLeft && rect.left() > place.left())
            limit = std::min(limit, rect.left());
    }
    // A grown text keeps a gap to its neighbour, so "10000.00" and "cm" stay
    // two words.
    const int room = (growLeft ? place.right() + 1 - limit : limit - place.left()) - kNeighbourGap;
    const int needed = WidestAdvance(label.font(), texts);
    const int width = std::clamp(needed, place.width(), std::max(room, place.width()));
    if (growLeft)
        label.setGeometry(place.right() + 1 - width, place.top(), width, place.height());
    else
        label.setGeometry(place.left(), place.top(), width, place.height());

    // A fitted text stays on its one line.
    label.setWordWrap(false);
    label.setProperty(kFittedProperty, true);
    SetFittedText(label, label.text());
}

void SetFittedText(QLabel& label, const QString& text)
{
    label.setText(text);
    if (!label.property(kFittedProperty).toBool())
        return;
    // Condense from the inherited font, so a shorter text gets it back.
    label.setFont(QFont());
    QFont font = label.font();
    const int width = label.contentsRect().width();
    if (WidestAdvance(font, {text}) <= width)
        return;
    for (int stretch = 99; stretch >= kNarrowestStretch; --stretch) {
        font.setStretch(stretch);
        if (WidestAdvance(font, {text}) <= width)
            break;
    }
    label.setFont(font);
}

}  // namespace pixmetra
