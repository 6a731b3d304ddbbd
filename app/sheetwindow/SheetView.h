// The sheets of a plan drawn side by side, small, with their pictures
// decoded small through the print's own decode.
#pragma once

#include "app/printsheet/SheetsOutput.h"

#include <QWidget>

#include <vector>

namespace pixmetra {

// Enough for a picture the size of a thumbnail, far less than a print.
inline constexpr double kSheetViewDpi = 40.0;
inline constexpr int kSheetViewHeight = 260;  // the tallest sheet, in pixels at scale 1
inline constexpr int kMostSheetsShown = 50;

class SheetView : public QWidget {
    Q_OBJECT  // so that tests find it among the window's children

        public : explicit SheetView(QWidget* parent = nullptr);

    // pictures: one set per sheet shown; fewer leaves the rest empty.
    void Show(const PlannedSheets* planned, std::vector<SheetPictures> pictures);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double PixelsPerMm() const;

    const PlannedSheets* m_planned = nullptr;
    std::vector<SheetPictures> m_pictures;
};

}  // namespace pixmetra
