/*
 * Passes each control call on to the wrapped ControlAccess and adds a rating to the two resolution
 * figures. SetText writes first, then Mark parses the same text, sets the tool tip and hands the
 * verdict to ShowWeak. That verdict is kept as a dynamic property on the label, where the event
 * filter finds it again when the palette changes.
 */
#include "app/RatingMarks.h"

#include "calculator/NumberText.h"
#include "res/ControlIds.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace pixmetra {
namespace {

const char* const kWeakProperty = "pixmetraWeakRating";

// Dark red on a light window, a light red on a dark one: both keep a
// contrast of at least 4.5 to 1 with the usual window colours.
const QColor kWarningOnLight(176, 0, 32);
const QColor kWarningOnDark(255, 125, 115);

}  // namespace

// The object becomes a child of figureH, which deletes it at the latest; inner and figureV are
// only referenced and must stay valid while it is used.
RatingMarks::RatingMarks(ControlAccess& inner, QWidget& figureH, QWidget& figureV)
    : QObject(&figureH), m_inner(inner), m_figureH(figureH), m_figureV(figureV)
{
    // A palette changed later (a dark desktop theme) takes the colour along.
    m_figureH.installEventFilter(this);
    m_figureV.installEventFilter(this);
}

std::string RatingMarks::GetText(int id) const
{
    return m_inner.GetText(id);
}

void RatingMarks::SetText(int id, const std::string& text)
{
    m_inner.SetText(id, text);
    if (id == res::IDC_RESOLUTION_H_TEXT)
        Mark(m_figureH, text);
    else if (id == res::IDC_RESOLUTION_V_TEXT)
        Mark(m_figureV, text);
}

bool RatingMarks::IsChecked(int id) const
{
    return m_inner.IsChecked(id);
}

void RatingMarks::SetChecked(int id, bool checked)
{
    m_inner.SetChecked(id, checked);
}

std::vector<std::string> RatingMarks::ComboEntries(int id) const
{
    return m_inner.ComboEntries(id);
}

void RatingMarks::SelectComboEntry(int id, int index)
{
    m_inner.SelectComboEntry(id, index);
}

void RatingMarks::BindControl(int id)
{
    m_inner.BindControl(id);
}

QString RatingMarks::RatingTip(PrintQuality quality)
{
    const QString range = [quality] {
        switch (quality) {
        case PrintQuality::VeryGood: return QString("ab %1 dpi").arg(kDpiVeryGood);
        case PrintQuality::Good: return QString("%1 bis %2 dpi").arg(kDpiGood).arg(kDpiVeryGood - 1);
        case PrintQuality::Sufficient: return QString("%1 bis %2 dpi").arg(kDpiSufficient).arg(kDpiGood - 1);
        case PrintQuality::Weak: break;
        }
        return QString("unter %1 dpi").arg(kDpiSufficient);
    }();
    return QString::fromUtf8("Druckqualität: ") + QString::fromUtf8(PrintQualityText(quality)) + " (" + range + ")";
}

QColor RatingMarks::WarningColour(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? kWarningOnDark : kWarningOnLight;
}

void RatingMarks::Mark(QWidget& figure, const std::string& text)
{
    const ParsedInteger dpi = ParseIntegerField(text);
    // Cleared or unreadable text carries no rating, so a tip and colour left from an earlier
    // result must go.
    if (!dpi.ok || text.empty()) {
        figure.setToolTip(QString());
        ShowWeak(figure, false);
        return;
    }
    const PrintQuality quality = RateResolution(dpi.value);
    figure.setToolTip(RatingTip(quality));
    ShowWeak(figure, quality == PrintQuality::Weak);
}

void RatingMarks::ShowWeak(QWidget& figure, bool weak)
{
    // Stored before any setPalette call: that call sends PaletteChange straight into eventFilter,
    // which reads this flag. Set later, a reset to normal would be coloured red again.
    figure.setProperty(kWeakProperty, weak);
    if (!weak) {
        // Back to what the window gives every label.
        figure.setPalette(QPalette());
        return;
    }
    QPalette palette = figure.palette();
    const QColor colour = WarningColour(palette);
    // Ends the recursion: the setPalette below triggers eventFilter, which calls ShowWeak again
    // and then stops here because the colour is already set.
    if (palette.color(QPalette::WindowText) == colour && palette.isBrushSet(QPalette::Active, QPalette::WindowText))
        return;
    palette.setColor(QPalette::WindowText, colour);
    figure.setPalette(palette);
}

bool RatingMarks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        // The cast holds because the constructor installs this filter on the two labels only.
        auto* figure = static_cast<QWidget*>(watched);
        if (figure->property(kWeakProperty).toBool())
            ShowWeak(*figure, true);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace pixmetra
