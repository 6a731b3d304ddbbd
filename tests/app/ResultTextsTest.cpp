// The twelve result values show every text a calculation can give whole,
// without running into the labels, signs and units around them.
#include "app/PixmetraWindow.h"
#include "app/WidestResultTexts.h"
#include "app/toolkit/ControlFactory.h"
#include "app/toolkit/TextFitting.h"
#include "calculator/Texts.h"
#include "res/ControlIds.h"
#include "res/Templates.h"
#include "tests/app/WindowFixture.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

using namespace pixmetra::res;

// Looks up where the dialog template puts a control, converted to pixels by ControlGeometry. An id
// the template lacks gives a null rectangle of height 0, which no visible label matches in the
// comparisons below.
QRect TemplatePlace(int id)
{
    for (const res::ControlTemplate& control : res::MainDialogTemplate().controls) {
        if (control.id == id) {
            const PixelRect rect = ControlGeometry(control);
            return QRect(rect.x, rect.y, rect.width, rect.height);
        }
    }
    return {};
}

// Where the text is drawn: the label's own rectangle, or none when it does
// not fit.
void ExpectShownWhole(const QLabel& label, const QString& text)
{
    // The metrics come from the label's font at the time of the call, so the text must already
    // have been fitted. The floating-point variant keeps fractions of a pixel that whole-number
    // metrics would round.
    const QFontMetricsF metrics(label.font());
    EXPECT_LE(metrics.horizontalAdvance(text), label.contentsRect().width()) << text.toStdString();
    EXPECT_LE(metrics.height(), label.contentsRect().height()) << text.toStdString();
}

class ResultTexts : public WindowFixture {
protected:
    // Gives null when the control is not a QLabel.
    QLabel* Label(int id) const { return qobject_cast<QLabel*>(W(id)); }
};

TEST_F(ResultTexts, EachValueHoldsItsWidestTextAtItsAnchorWithoutOverlap)
{
    // An empty table would let the loops below pass without checking anything.
    ASSERT_EQ(WidestResultTexts().size(), 12u);
    for (const WidestResultText& widest : WidestResultTexts()) {
        SCOPED_TRACE(widest.id);
        QLabel* label = Label(widest.id);
        ASSERT_NE(label, nullptr);
        // The texts go into the same label one after another, so the geometry read after this loop
        // is the one the last text left behind.
        for (const QString& text : widest.texts) {
            SetFittedText(*label, text);
            ExpectShownWhole(*label, text);
        }

        const QRect place = TemplatePlace(widest.id);
        const QRect now = label->geometry();
        // Fitting may widen a label but must not move it vertically or change its height. The edge
        // its text is aligned to stays put: a right-aligned label that grows by 10 pixels starts
        // 10 pixels further left and keeps its right edge.
        EXPECT_EQ(now.top(), place.top());
        EXPECT_EQ(now.height(), place.height());
        EXPECT_GE(now.width(), place.width());
        if ((label->alignment() & Qt::AlignRight) != 0)
            EXPECT_EQ(now.right(), place.right());
        else
            EXPECT_EQ(now.left(), place.left());

        // Rectangles that only touch share no pixel and therefore do not count as intersecting.
        for (QWidget* other : window->Built().controls) {
            const QRect rect = other->geometry();
            if (other == label || rect.isEmpty() || rect.contains(now))
                continue;  // itself, a hidden preview control, an enclosing group box
            EXPECT_FALSE(rect.intersects(now)) << other->objectName().toStdString();
        }
    }
}

// Inputs at the ends of their ranges, typed as a user would, give the
// widest texts; each is shown whole where it lands.
struct ExtremeCase {
    // Also the trace text that names the case in a failure message.
    const char* name;
    const char* mode;
    // In this and the next two pairs the horizontal value comes first, then the vertical one.
    const char* pixels[2];
    const char* dpi[2];
    const char* paper[2];
    // Id of the button to click for the sensor type.
    int ccd;
    // This and the next choice are applied only where the mode leaves the maximum size box
    // enabled.
    bool maxSize;
    bool acceptBorders;
    // Control ids with the exact text expected in each; labels not listed are still checked for
    // fit.
    std::vector<std::pair<int, const char*>> shown;
};

TEST_F(ResultTexts, ExtremeInputsShowTheirResultsWhole)
{
    // 20000 pixels at 1 dpi are 20000 * 2.54 = 50800 cm. 10000 cm at 1000 dpi need 3937007.9
    // pixels, and about 1.291 times that with Bayer, 5082677. Covering a paper 10000 cm high with
    // a picture 1 pixel high makes its 20000 pixels 200000000 cm wide, of which all but 0.01 cm is
    // lost. 99 pixels on 0.0000001 cm would be about 2.5 billion dpi, so the largest int is shown
    // instead.
    const std::vector<ExtremeCase> cases = {
        {"20000 pixels at 1 dpi",
         kModePixelsAndDpi,
         {"20000", "20000"},
         {"1", "1"},
         {"0", "0"},
         IDC_CCD_NONE,
         true,
         true,
         {{IDC_PAPER_H_TEXT, "50800.00"}, {IDC_PAPER_V_TEXT, "50800.00"}, {IDC_IMAGE_H_TEXT, "50800.00"}}},
        {"largest paper at 1000 dpi with Bayer",
         kModeDpiAndPaper,
         {"0", "0"},
         {"1000", "1000"},
         {"10000", "10000"},
         IDC_CCD_BAYER,
         true,
         true,
         {{IDC_FORMAT_H_TEXT, "5082677"}, {IDC_FORMAT_V_TEXT, "5082677"}, {IDC_PAPER_H_TEXT, "10000.00"}}},
        {"a thin picture cut to cover a thin paper",
         kModePaperAndPixels,
         {"20000", "1"},
         {"0", "0"},
         {"0.01", "10000"},
         IDC_CCD_NONE,
         false,
         false,
         {{IDC_IMAGE_H_TEXT, "200000000.00"}, {IDC_LOSS_H_TEXT, "199999999.99"}, {IDC_LOSS_V_TEXT, "10000.00"}}},
        {"the same picture standing",
         kModePaperAndPixels,
         {"1", "20000"},
         {"0", "0"},
         {"10000", "0.01"},
         IDC_CCD_NONE,
         false,
         false,
         {{IDC_IMAGE_V_TEXT, "200000000.00"}, {IDC_LOSS_V_TEXT, "199999999.99"}}},
        {"a tiny paper",
         kModePaperAndPixels,
         {"99", "1"},
         {"0", "0"},
         {"0.0000001", "0.0000001"},
         IDC_CCD_NONE,
         true,
         true,
         {{IDC_RESOLUTION_H_TEXT, "2147483647"}}},
        {"a tiny paper, standing picture",
         kModePaperAndPixels,
         {"1", "99"},
         {"0", "0"},
         {"0.0000001", "0.0000001"},
         IDC_CCD_NONE,
         true,
         true,
         {{IDC_RESOLUTION_V_TEXT, "2147483647"}}},
        {"a narrow picture on wide paper",
         kModePaperAndPixels,
         {"1", "2"},
         {"0", "0"},
         {"10000", "0.01"},
         IDC_CCD_NONE,
         false,
         true,
         {{IDC_BORDER_H_TEXT, "10000.00"}}},
    };
    // Leaves a disabled input alone, as a user would have to; setText would change it regardless.
    const auto type = [this](int id, const char* text) {
        if (auto* edit = qobject_cast<QLineEdit*>(window->Control(id)); edit != nullptr && edit->isEnabled())
            edit->setText(QString::fromUtf8(text));
    };
    // A click toggles the box, so it is made only when the state differs. The window is kept
    // between cases, and a box may still be set from the one before.
    const auto tick = [this](int id, bool on) {
        auto* box = qobject_cast<QAbstractButton*>(window->Control(id));
        if (box->isChecked() != on)
            box->click();
    };
    for (const ExtremeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode comes first because the helpers below look at which controls are enabled.
        ApplyMode(c.mode);
        type(IDC_PIXELS_H, c.pixels[0]);
        type(IDC_PIXELS_V, c.pixels[1]);
        type(IDC_DPI_H, c.dpi[0]);
        type(IDC_DPI_V, c.dpi[1]);
        type(IDC_PAPER_H, c.paper[0]);
        type(IDC_PAPER_V, c.paper[1]);
        Click(c.ccd);
        if (window->Control(IDC_MAX_SIZE)->isEnabled()) {
            tick(IDC_MAX_SIZE, c.maxSize);
            tick(IDC_ACCEPT_BORDERS, c.acceptBorders);
        }
        Click(IDC_CALCULATE);
        // Stops at the first warning, before labels are compared that may not belong to this
        // case's inputs.
        ASSERT_TRUE(dialogs.warnings.empty());
        for (const auto& [id, text] : c.shown)
            EXPECT_EQ(Label(id)->text(), QString::fromUtf8(text)) << id;
        for (const WidestResultText& widest : WidestResultTexts()) {
            QLabel& label = *Label(widest.id);
            ExpectShownWhole(label, label.text());
            // Only a text too wide for the normal font gets a narrower one.
            const bool fitsNormally =
                QFontMetricsF(window->font()).horizontalAdvance(label.text()) <= label.contentsRect().width();
            // Comparing both sides as booleans catches a font narrowed without need as well as one
            // left too wide. It also catches a narrow font kept from an earlier case: after
            // "199999999.99", a shorter text must return to the window's font.
            EXPECT_EQ(label.font() == window->font(), fitsNormally) << label.text().toStdString();
        }
    }
}

}  // namespace
}  // namespace pixmetra::test
