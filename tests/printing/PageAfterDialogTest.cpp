// After the print dialog: a driver that hands back its own default paper in
// place of the page asked for gets that page again; a page the user picked
// in the dialog stays.
#include "app/print/SheetPainter.h"

#include <QPageLayout>
#include <QPageSize>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pixmetra {
namespace {

QPageLayout Custom(double widthMm, double heightMm)
{
    // Qt keeps a page's size upright and turns it by the orientation.
    const QPageSize size(QSizeF(std::min(widthMm, heightMm), std::max(widthMm, heightMm)), QPageSize::Millimeter,
                         QStringLiteral("Pixmetra"), QPageSize::ExactMatch);
    return QPageLayout(size, widthMm > heightMm ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

QPageLayout Named(QPageSize::PageSizeId id, QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    return QPageLayout(QPageSize(id), orientation, QMarginsF());
}

struct PageCase {
    const char* name;
    QPageLayout got;     // what the printer hands back
    QPageLayout wanted;  // what was asked for
    std::vector<QPageSize> defaultPapers;
    double widthMm, heightMm;  // the page printed on
};

class PageAfterDialogTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageAfterDialogTest, KeepsThePageAskedForOrTheUsersChoice)
{
    const PageCase& c = GetParam();
    const QRectF page = PageAfterDialog(c.got, c.wanted, c.defaultPapers).fullRect(QPageLayout::Millimeter);
    EXPECT_NEAR(page.width(), c.widthMm, 0.1);
    EXPECT_NEAR(page.height(), c.heightMm, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageAfterDialogTest,
    ::testing::Values(
        // The driver's A4 in place of the planned 10 x 15: the 10 x 15 again.
        PageCase{"DriversA4ReplacedByThePlannedPaper",
                 Named(QPageSize::A4),
                 Custom(100, 150),
                 {QPageSize(QPageSize::A4)},
                 100,
                 150},
        PageCase{"DriversLetterReplacedByThePlannedPaper",
                 Named(QPageSize::Letter),
                 Custom(200, 100),
                 {QPageSize(QPageSize::Letter)},
                 200,
                 100},
        // Letter is not the driver's default: the user picked it.
        PageCase{"UsersOtherPaperStays",
                 Named(QPageSize::Letter),
                 Custom(100, 150),
                 {QPageSize(QPageSize::A4)},
                 215.9,
                 279.4},
        PageCase{"UsersA5Stays",
                 Named(QPageSize::A5, QPageLayout::Landscape),
                 Named(QPageSize::A4),
                 {QPageSize(QPageSize::A4)},
                 210,
                 148},
        // A4 was asked for and is the default: nothing to repair.
        PageCase{
            "DefaultAskedForStays", Named(QPageSize::A4), Named(QPageSize::A4), {QPageSize(QPageSize::A4)}, 210, 297},
        PageCase{"SamePageStays", Custom(100, 150), Custom(100, 150), {QPageSize(QPageSize::A4)}, 100, 150},
        // A printer without a known default (a PDF file): its page stays.
        PageCase{"NoDriverDefault", Named(QPageSize::A4), Custom(100, 150), {}, 210, 297},
        // Qt's print dialog sets Letter for the PDF file's page it cannot list.
        PageCase{"PdfDialogsLetterReplaced",
                 Named(QPageSize::Letter),
                 Custom(300, 200),
                 {QPageSize(QPageSize::A4), QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter)},
                 300,
                 200}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixmetra
