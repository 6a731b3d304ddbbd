// The resolution figures' rating on the real window: a tool tip after
// "Berechnen", a weak one in a warning colour, both gone with the results.
#include "app/RatingMarks.h"

#include "calculator/Texts.h"
#include "res/ControlIds.h"
#include "tests/app/WindowFixture.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>
#include <memory>

namespace pixmetra::test {
namespace {

using namespace res;

// Relative luminance as the web accessibility guidelines (WCAG) define it: each sRGB channel is
// made linear and then weighted by how bright the eye sees it. Black gives 0 and white 1.
double Luminance(const QColor& c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Ratio of the lighter to the darker colour, so the order of the arguments does not matter. Equal
// colours give 1, black on white (1 + 0.05) / 0.05 = 21.
double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Pixels of the rendered widget whose red stands clearly above green and blue.
int RedPixels(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 0 or 1. Black, white and grey have equal channels and never
            // count; the margin of 60 also leaves out slight tints.
            count += c.red() > c.green() + 60 && c.red() > c.blue() + 60;
        }
    }
    return count;
}

class RatingMarksTest : public WindowFixture {
protected:
    // Needs the mode with pixels and dpi applied beforehand. The pixels stay fixed, so the typed
    // resolutions alone decide the rating.
    void Calculate(int dpiH, int dpiV)
    {
        Type(IDC_PIXELS_H, "3000");
        Type(IDC_PIXELS_V, "2000");
        Type(IDC_DPI_H, QString::number(dpiH));
        Type(IDC_DPI_V, QString::number(dpiV));
        Click(IDC_CALCULATE);
    }
    // Compares with the warning colour worked out from the widget's present palette, not with a
    // fixed red, so it still holds after the palette changes.
    bool Warned(int id) const
    {
        return W(id)->palette().color(QPalette::WindowText) == RatingMarks::WarningColour(W(id)->palette());
    }
    // Besides the missing tip and warning colour, the text must have the window's own colour, so a
    // figure left in some third colour is caught too.
    void ExpectUnmarked(int id)
    {
        EXPECT_EQ(W(id)->toolTip(), "") << id;
        EXPECT_FALSE(Warned(id)) << id;
        EXPECT_EQ(W(id)->palette().color(QPalette::WindowText), window->palette().color(QPalette::WindowText)) << id;
    }
};

struct RatingCase {
    int dpi;
    const char* tip;
    bool weak;
};

TEST_F(RatingMarksTest, CalculationRatesEachResolution)
{
    // Values on both sides of each limit, 300, 200 and 150, and the lowest whole resolution.
    const RatingCase cases[] = {
        {300, "Druckqualität: sehr gut (ab 300 dpi)", false},
        {299, "Druckqualität: gut (200 bis 299 dpi)", false},
        {200, "Druckqualität: gut (200 bis 299 dpi)", false},
        {199, "Druckqualität: ausreichend (150 bis 199 dpi)", false},
        {150, "Druckqualität: ausreichend (150 bis 199 dpi)", false},
        {149, "Druckqualität: schwach (unter 150 dpi)", true},
        {1, "Druckqualität: schwach (unter 150 dpi)", true},
    };
    ApplyMode(kModePixelsAndDpi);
    ExpectUnmarked(IDC_RESOLUTION_H_TEXT);
    ExpectUnmarked(IDC_RESOLUTION_V_TEXT);
    for (const RatingCase& h : cases) {
        // The vertical figure takes the case three places on, wrapping after the seventh: 300 goes
        // with 199, 1 with 200. No pair shares a tip, so swapped or shared marks would show. The
        // vertical figure also goes from 1 to 300, where a good result has to take the warning
        // away.
        const RatingCase& v = cases[(&h - cases + 3) % std::size(cases)];
        Calculate(h.dpi, v.dpi);
        for (const auto& [id, c] : {std::pair{IDC_RESOLUTION_H_TEXT, h}, std::pair{IDC_RESOLUTION_V_TEXT, v}}) {
            EXPECT_EQ(Text(id), QString::number(c.dpi)) << "the figure itself is unchanged";
            EXPECT_EQ(W(id)->toolTip(), QString::fromUtf8(c.tip)) << id << " at " << c.dpi;
            EXPECT_EQ(Warned(id), c.weak) << id << " at " << c.dpi;
        }
        EXPECT_EQ(RedPixels(W(IDC_RESOLUTION_H_TEXT)) > 0, h.weak) << h.dpi;
    }
}

TEST_F(RatingMarksTest, ClearedWithTheResults)
{
    const QString picture = dir.filePath("p.png");
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(picture));
    struct Clearing {
        const char* name;
        std::function<void()> run;
    };
    // The third way queues no file for the dialog, which counts as cancelling; the results must go
    // even then.
    const Clearing clearings[] = {
        {"OK", [this] { ApplyMode(kModePixelsAndDpi); }},
        {"Bild wählen", [this, picture] { ChooseImage(picture); }},
        {"Bild wählen cancelled", [this] { Click(IDC_CHOOSE_IMAGE); }},
    };
    for (const Clearing& clearing : clearings) {
        SCOPED_TRACE(clearing.name);
        ApplyMode(kModePixelsAndDpi);
        // Both values lie below 150, so both figures carry marks. The two ASSERTs after it make
        // sure there is something to clear.
        Calculate(100, 120);
        ASSERT_TRUE(Warned(IDC_RESOLUTION_H_TEXT));
        ASSERT_NE(W(IDC_RESOLUTION_V_TEXT)->toolTip(), "");
        clearing.run();
        EXPECT_EQ(Text(IDC_RESOLUTION_H_TEXT), "");
        ExpectUnmarked(IDC_RESOLUTION_H_TEXT);
        ExpectUnmarked(IDC_RESOLUTION_V_TEXT);
        EXPECT_EQ(RedPixels(W(IDC_RESOLUTION_H_TEXT)), 0);
    }
}

// A failed "Berechnen" changes no result, so the marks stay with their figures.
TEST_F(RatingMarksTest, FailedCalculationKeepsTheMarks)
{
    ApplyMode(kModePixelsAndDpi);
    Calculate(100, 300);
    Type(IDC_PIXELS_H, "0");
    Click(IDC_CALCULATE);
    // The warning proves that the calculation was refused; without it, unchanged figures would say
    // nothing.
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_EQ(Text(IDC_RESOLUTION_H_TEXT), "100");
    EXPECT_TRUE(Warned(IDC_RESOLUTION_H_TEXT));
    EXPECT_EQ(W(IDC_RESOLUTION_V_TEXT)->toolTip(), QString::fromUtf8("Druckqualität: sehr gut (ab 300 dpi)"));
}

TEST(RatingMarksColour, ReadsOnLightAndDarkWindows)
{
    // The factory hands the style over to the caller, so the pointer has to delete it.
    const std::unique_ptr<QStyle> style(QStyleFactory::create("Fusion"));
    QPalette fusion = style->standardPalette();
    QPalette dark = fusion;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    QPalette black;
    black.setColor(QPalette::Window, Qt::black);
    QPalette white;
    white.setColor(QPalette::Window, Qt::white);
    QPalette beige;
    beige.setColor(QPalette::Window, QColor(239, 235, 231));
    for (const QPalette& palette : {fusion, dark, black, white, beige, QApplication::palette()}) {
        const QColor window = palette.color(QPalette::Window);
        const QColor warning = RatingMarks::WarningColour(palette);
        // 4.5 is the contrast WCAG asks for in text of normal size.
        EXPECT_GE(Contrast(warning, window), 4.5) << window.name().toStdString();
        // The same margin of 60 as in RedPixels, so a pixel fully painted in this colour is
        // counted there.
        EXPECT_GT(warning.red(), warning.green() + 60) << window.name().toStdString();
        EXPECT_GT(warning.red(), warning.blue() + 60) << window.name().toStdString();
    }
}

// A desktop that turns dark while a weak figure shows takes the colour along.
TEST_F(RatingMarksTest, WarningFollowsAChangedPalette)
{
    ApplyMode(kModePixelsAndDpi);
    Calculate(100, 300);
    QPalette dark = window->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    // Child widgets inherit the new palette. The weak figure has to take over the new background
    // and work out its warning colour again for it, while the good one simply follows the window's
    // text colour.
    window->setPalette(dark);
    QWidget* figure = W(IDC_RESOLUTION_H_TEXT);
    EXPECT_EQ(figure->palette().color(QPalette::Window), QColor(40, 40, 40));
    EXPECT_EQ(figure->palette().color(QPalette::WindowText), RatingMarks::WarningColour(dark));
    EXPECT_EQ(W(IDC_RESOLUTION_V_TEXT)->palette().color(QPalette::WindowText), QColor(230, 230, 230));
}

}  // namespace
}  // namespace pixmetra::test
