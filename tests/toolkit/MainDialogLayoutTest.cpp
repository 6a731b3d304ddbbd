/*
 * Checks the pixel layout of the built main dialog: the client area under the menu bar, the
 * preview box within its group, and the icons around the paper size fields. The preview box comes
 * from the preview's own constants while the widgets come from the template, so these tests tie
 * two separate sources together. The icon test also renders the client area and samples single
 * pixels.
 */
#include "preview/PreviewState.h"
#include "res/ControlIds.h"
#include "tests/toolkit/BuiltMainDialog.h"

#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

using namespace res;

// The box the preview places paper and picture in.
const QRect kBox(kPreviewBox.left, kPreviewBox.top, kPreviewBox.width, kPreviewBox.height);

// The separator has no id, so it is recognised as the first black frame without id that is wider
// than tall. The row index is then used on the built widgets, which relies on both lists running
// in parallel.
QWidget* SeparatorAboveResults(const BuiltDialog& built)
{
    const auto& rows = res::MainDialogTemplate().controls;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id == res::kNoId && rows[i].kind == res::ControlKind::BlackFrame && rows[i].cx > rows[i].cy) {
            return built.controls[i];
        }
    }
    return nullptr;
}

TEST(MainDialogLayout, ClientIsTheTemplateSizeBelowTheMenuBar)
{
    test::BuiltMainDialog main;
    ASSERT_NE(main.built.menuBar, nullptr);
    // The menu bar's height depends on style and font, so it is measured and not fixed.
    const int menuHeight = main.built.menuBar->height();
    EXPECT_GT(menuHeight, 0);
    EXPECT_EQ(main.built.menuBar->geometry(), QRect(0, 0, 633, menuHeight));
    // The template's 422 x 268 dialog units become 633 x 436 pixels. That fits 1.5 pixels per unit
    // across and 1.625 down, where 435.5 is rounded up.
    EXPECT_EQ(main.built.client->geometry(), QRect(0, menuHeight, 633, 436));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(main.dialog->minimumSize(), QSize(633, 436 + menuHeight));
    EXPECT_EQ(main.dialog->maximumSize(), QSize(633, 436 + menuHeight));
    EXPECT_EQ(main.dialog->windowTitle(), QStringLiteral("Pixmetra"));
}

TEST(MainDialogLayout, PreviewBoxLiesInsideItsGroupBoxAndAboveTheResults)
{
    test::BuiltMainDialog main;
    QWidget* group = main.built.Control(IDC_PREVIEW_GROUP);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->geometry(), QRect(11, 11, 390, 413));
    EXPECT_TRUE(group->geometry().contains(kBox));

    QWidget* separator = SeparatorAboveResults(main.built);
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->geometry(), QRect(18, 353, 375, 2));
    // QRect::bottom() is the last row inside the box, so a greater y means no shared pixel row.
    EXPECT_GT(separator->y(), kBox.bottom());
    for (int id : {IDC_PAPER_LABEL, IDC_IMAGE_LABEL, IDC_FORMAT_LABEL, IDC_RESOLUTION_LABEL, IDC_BORDER_LABEL,
                   IDC_LOSS_LABEL, IDC_PAPER_H_TEXT, IDC_LOSS_V_TEXT}) {
        EXPECT_GT(main.built.Control(id)->y(), kBox.bottom()) << id;
    }
    // The input column starts right of the box.
    EXPECT_GT(main.built.Control(IDC_MODE)->x(), kBox.right());
}

TEST(MainDialogLayout, IconsKeepTheirOwnSizeAndTheArrowsShowBesideTheSheets)
{
    test::BuiltMainDialog main;
    // The four icons are taken by row number, so inserting a template row before them shifts these
    // indices.
    const QRect arrowH = main.built.controls[6]->geometry();
    const QRect sheetH = main.built.controls[7]->geometry();
    const QRect sheetV = main.built.controls[8]->geometry();
    const QRect arrowV = main.built.controls[9]->geometry();
    EXPECT_EQ(arrowH, QRect(440, 120, 32, 32));
    EXPECT_EQ(sheetH, QRect(440, 111, 32, 32));
    EXPECT_EQ(sheetV, QRect(536, 111, 32, 32));
    EXPECT_EQ(arrowV, QRect(570, 111, 32, 32));

    // The sheet is drawn over icon 131 yet leaves its arrow visible, and
    // icon 132's arrow runs beside the right sheet.
    const QImage image = main.built.client->grab().toImage();
    // The sample is at (455, 148). The sheet drawn over this icon covers y 111 to 142, so the
    // arrow tip shows below it. Likewise the sample at (573, 126) lies right of the other sheet,
    // which ends at x 567.
    EXPECT_EQ(image.pixelColor(arrowH.left() + 15, arrowH.top() + 28), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(sheetH.left() + 12, sheetH.top() + 8), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(arrowV.left() + 3, arrowV.top() + 15), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(sheetV.left() + 12, sheetV.top() + 8), QColor(Qt::white));
}

}  // namespace
}  // namespace pixmetra::test
