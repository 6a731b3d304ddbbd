/*
 * Draws the sheets of a plan in a row, all at one scale. Show takes the plan and the small
 * pictures and sizes the widget; sizeHint and paintEvent then work from the same scale, spacing
 * and limit of sheets. Prints are drawn first as outlines, which the pictures cover where there
 * are some.
 */
#include "app/sheetwindow/SheetView.h"

#include <QPainter>

#include <algorithm>

namespace pixmetra {
namespace {

constexpr int kSpacing = 16;

}  // namespace

SheetView::SheetView(QWidget* parent) : QWidget(parent)
{
    setObjectName("sheets");
}

// The plan is kept as a pointer, not copied, so it must live until the next Show; nullptr empties
// the view. The widget resizes itself because its scroll area does not.
void SheetView::Show(const PlannedSheets* planned, std::vector<SheetPictures> pictures)
{
    m_planned = planned;
    m_pictures = std::move(pictures);
    setMinimumSize(sizeHint());
    resize(sizeHint());
    updateGeometry();
    update();
}

// The tallest sheet gets the full height: at 297 mm that is 260 / 297, about 0.875 pixels per mm.
// Sheets past the shown limit count too. Starting at 1.0 keeps the divisor above zero.
double SheetView::PixelsPerMm() const
{
    double tallest = 1.0;
    if (m_planned != nullptr) {
        for (const PackedSheet& sheet : m_planned->plan.sheets)
            tallest = std::max(tallest, sheet.height);
    }
    return kSheetViewHeight / tallest;
}

// One A4 sheet, 210 x 297 mm, asks for 16 + 183 + 16 = 215 by 260 + 32 = 292 pixels.
QSize SheetView::sizeHint() const
{
    if (m_planned == nullptr || m_planned->plan.sheets.empty())
        return QSize(kSheetViewHeight, kSheetViewHeight + 2 * kSpacing);
    const double scale = PixelsPerMm();
    int width = kSpacing;
    const std::size_t shown = std::min<std::size_t>(m_planned->plan.sheets.size(), kMostSheetsShown);
    for (std::size_t i = 0; i < shown; ++i)
        width += int(m_planned->plan.sheets[i].width * scale) + kSpacing;
    return QSize(width, kSheetViewHeight + 2 * kSpacing);
}

void SheetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_planned == nullptr)
        return;
    const double scale = PixelsPerMm();
    double left = kSpacing;
    const std::size_t shown = std::min<std::size_t>(m_planned->plan.sheets.size(), kMostSheetsShown);
    for (std::size_t i = 0; i < shown; ++i) {
        const PackedSheet& sheet = m_planned->plan.sheets[i];
        const QRectF paper(left, kSpacing, sheet.width * scale, sheet.height * scale);
        // Paper is white on any theme; its outline is the theme's text colour.
        painter.fillRect(paper, Qt::white);
        painter.setPen(QPen(palette().windowText().color(), 1));
        // Moved out by a pixel at the top left, so the outline frames the paper instead of
        // covering it.
        painter.drawRect(paper.adjusted(-1, -1, 0, 0));
        painter.save();
        painter.translate(paper.topLeft());
        painter.setClipRect(QRectF(0, 0, paper.width(), paper.height()));
        // A print still without its picture shows as its outline.
        painter.setPen(QPen(Qt::gray, 1));
        for (const PlacedPrint& placed : sheet.prints) {
            painter.drawRect(QRectF(placed.rect.left * scale, placed.rect.top * scale, placed.rect.width * scale,
                                    placed.rect.height * scale));
        }
        // The painter already stands at the paper's corner, and the clip keeps prints and marks
        // inside it.
        if (i < m_pictures.size())
            PaintPackedSheet(painter, sheet, *m_planned, m_pictures[i], scale, scale);
        painter.restore();
        painter.setPen(palette().windowText().color());
        left += paper.width() + kSpacing;
    }
}

}  // namespace pixmetra
