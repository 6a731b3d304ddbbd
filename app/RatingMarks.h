// The two resolution figures with their print rating at a glance: a tool tip
// names it, and a weak one shows in a warning colour, its text unchanged.
// Sits between the form and its controls and follows every write of the
// figures, so a calculation marks them and clearing the results unmarks them.
#pragma once

#include "calculator/QualityRating.h"
#include "form/ControlAccess.h"

#include <QColor>
#include <QObject>
#include <QString>

class QPalette;
class QWidget;

namespace pixmetra {

class RatingMarks : public QObject, public ControlAccess {
public:
    // inner does the reading and writing; figureH and figureV are the labels
    // of the horizontal and vertical resolution.
    RatingMarks(ControlAccess& inner, QWidget& figureH, QWidget& figureV);

    std::string GetText(int id) const override;
    void SetText(int id, const std::string& text) override;
    bool IsChecked(int id) const override;
    void SetChecked(int id, bool checked) override;
    std::vector<std::string> ComboEntries(int id) const override;
    void SelectComboEntry(int id, int index) override;
    void BindControl(int id) override;

    // "Druckqualität: gut (200 bis 299 dpi)"
    static QString RatingTip(PrintQuality quality);
    // A red that reads on the palette's window colour, light or dark.
    static QColor WarningColour(const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Mark(QWidget& figure, const std::string& text);
    void ShowWeak(QWidget& figure, bool weak);

    ControlAccess& m_inner;
    QWidget& m_figureH;
    QWidget& m_figureV;
};

}  // namespace pixmetra
