/*
 * Runs OnCalculate against a form that logs each call, and checks the order of calls as well as
 * the record left behind. A successful run reads the form, calculates, enables the result controls
 * and writes; a fit adds a write of its own before the enabling. Missing input or an unknown mode
 * ends the run after the read with one message. The earlier tests set the record directly and let
 * the form only log, while the later ones pass typed texts through control maps, so that reading
 * and formatting take part.
 */
#include "calculator/Calculate.h"
#include "calculator/Texts.h"
#include "res/ControlIds.h"
#include "tests/calculator/ResultRows.h"
#include "tests/form/FakeForm.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

using namespace res;

using test::RecordingForm;
using test::ResultRows;
using test::RowsOf;
using test::StartedRecord;

// Written as RecordingForm logs it: "message", the caption, a colon and the text. The blank at the
// end belongs to the message.
const std::string kFillAll = "message Fehler: Bitte füllen Sie alle Felder aus. ";
const std::string kChooseMode = "message Fehler: Bitte wählen Sie die bekannten Bilddaten. ";

// The eighteen enable lines of a successful run, in six groups of label, unit and cross. Logs are
// compared as whole lists, so the order of the ids here is part of the expectation.
std::vector<std::string> EnableLines()
{
    std::vector<std::string> lines;
    for (int id :
         {IDC_PAPER_LABEL, IDC_PAPER_UNIT, IDC_PAPER_X, IDC_IMAGE_LABEL, IDC_IMAGE_UNIT, IDC_IMAGE_X, IDC_FORMAT_LABEL,
          IDC_FORMAT_UNIT, IDC_FORMAT_X, IDC_RESOLUTION_LABEL, IDC_RESOLUTION_UNIT, IDC_RESOLUTION_X, IDC_BORDER_LABEL,
          IDC_BORDER_UNIT, IDC_BORDER_X, IDC_LOSS_LABEL, IDC_LOSS_UNIT, IDC_LOSS_X}) {
        lines.push_back("enable " + std::to_string(id));
    }
    return lines;
}

// Takes the first list by value, since it is extended and returned; calls can then be nested
// without changing a list of the caller.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A record holding valid inputs for every mode and results of an earlier run.
CalculatorRecord ReadyRecord(const char* mode)
{
    CalculatorRecord r = StartedRecord();
    r.m_strMode = mode;
    // Paper, dpi and pixels are all non-zero, so a test can switch the mode or clear a single
    // value and know what caused the outcome.
    r.m_dPaperH = 20;
    r.m_dPaperV = 10;
    r.m_nDpiH = r.m_nDpiV = 300;
    r.m_nPixelsH = 3000;
    r.m_nPixelsV = 2000;
    // Puts a marker into the twelve result texts. A run that should leave results alone can then
    // be told from one that wrote or emptied them.
    for (std::string* t :
         {&r.m_strResolutionH, &r.m_strResolutionV, &r.m_strFormatH, &r.m_strFormatV, &r.m_strImageH, &r.m_strImageV,
          &r.m_strLossV, &r.m_strPaperH, &r.m_strPaperV, &r.m_strLossH, &r.m_strBorderH, &r.m_strBorderV}) {
        *t = "earlier";
    }
    return r;
}

TEST(OnCalculate, DirectModesReadComputeEnableAndWrite)
{
    for (const char* mode : {kModeDpiAndPaper, kModePixelsAndDpi}) {
        CalculatorRecord r = ReadyRecord(mode);
        r.m_strImagePath = "bild.jpg";  // the preview follows a fit only
        // Without the transfer flag, UpdateData only logs. The record keeps the values set above
        // instead of being filled from the empty control maps.
        RecordingForm form(r);
        OnCalculate(r, form);
        EXPECT_EQ(form.log, Concat(Concat({"read"}, EnableLines()), {"write"})) << mode;
        EXPECT_TRUE(r.m_bResultValid);
    }
}

TEST(OnCalculate, FitWritesOnceItselfAndLaysOutThePreviewForAPicture)
{
    const struct {
        // The first write comes from the fit and the last from the ending shared with the direct
        // modes. With a picture path, the preview is laid out before the fit's write.
        const char* path;
        std::vector<std::string> log;
    } cases[] = {
        {"", Concat(Concat({"read", "write"}, EnableLines()), {"write"})},
        {"/home/anna/bild.jpg", Concat(Concat({"read", "layout", "write"}, EnableLines()), {"write"})},
    };
    for (const auto& c : cases) {
        CalculatorRecord r = ReadyRecord(kModePaperAndPixels);
        r.m_strImagePath = c.path;
        RecordingForm form(r);
        OnCalculate(r, form);
        EXPECT_EQ(form.log, c.log) << "path \"" << c.path << "\"";
        EXPECT_TRUE(r.m_bResultValid);
    }
}

// The preview reads the clamp flag of the same fit; the common ending
// clears it afterwards.
class ClampWatchingForm : public RecordingForm {
public:
    using RecordingForm::RecordingForm;
    // Has to be set before OnCalculate runs, because both overrides read through it and the
    // inherited constructors leave it null.
    const CalculatorRecord* record = nullptr;
    std::vector<bool> clampedAtLayout;
    std::vector<bool> clampedAtWrite;
    void LayoutPreview() override
    {
        // Samples the flag at the moment of the call; after the run it has been cleared and would
        // tell nothing.
        clampedAtLayout.push_back(record->m_bFitClamped);
        RecordingForm::LayoutPreview();
    }
    void UpdateData(bool save) override
    {
        // Reads are left out, so the list holds one value for each write.
        if (!save)
            clampedAtWrite.push_back(record->m_bFitClamped);
        RecordingForm::UpdateData(save);
    }
};

TEST(OnCalculate, ClampFlagLivesOnlyWithinTheFit)
{
    CalculatorRecord r = ReadyRecord(kModePaperAndPixels);
    r.m_nPixelsH = 3000;
    // 3000 by 1000 pixels are three to one and the paper of 20 by 10 is two to one, so the width
    // runs out first: at 20 wide the picture is only about 6.67 high.
    r.m_nPixelsV = 1000;  // case L1, limited by the paper width
    r.m_strImagePath = "bild.jpg";
    ClampWatchingForm form(r);
    form.record = &r;
    OnCalculate(r, form);
    EXPECT_EQ(form.clampedAtLayout, std::vector<bool>{true});
    // The fit's own write still sees the flag set, the closing write sees it cleared. Clearing it
    // earlier would hide it from the preview and the first write.
    EXPECT_EQ(form.clampedAtWrite, (std::vector<bool>{true, false}));
    EXPECT_FALSE(r.m_bFitClamped);
}

struct MissingCase {
    const char* name;
    const char* mode;
    double paperH, paperV;
    int dpiH, dpiV, pixelsH, pixelsV;
};

// googletest prints a parameter through this operator, so a failure shows the case name instead of
// raw bytes. It must stay in the namespace of MissingCase to be found.
std::ostream& operator<<(std::ostream& out, const MissingCase& c)
{
    return out << c.name;
}

class MissingInput : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingInput, ShowsTheMessageAndChangesNoResult)
{
    const MissingCase& c = GetParam();
    CalculatorRecord r = ReadyRecord(c.mode);
    r.m_dPaperH = c.paperH;
    r.m_dPaperV = c.paperV;
    r.m_nDpiH = c.dpiH;
    r.m_nDpiV = c.dpiV;
    r.m_nPixelsH = c.pixelsH;
    r.m_nPixelsV = c.pixelsV;
    // Starts as valid, so that the false expected below can only come from this run.
    r.m_bResultValid = true;
    // With a path set, a fit that went through would log "layout"; its absence from the log shows
    // that the run stopped before that step.
    r.m_strImagePath = "bild.jpg";
    const ResultRows before = RowsOf(r);
    RecordingForm form(r);
    OnCalculate(r, form);
    EXPECT_EQ(form.log, (std::vector<std::string>{"read", kFillAll}));
    // The old result texts stay as they were, but they no longer count as valid.
    EXPECT_FALSE(r.m_bResultValid);
    EXPECT_EQ(RowsOf(r), before);
    // The prologue ran before the check.
    EXPECT_EQ(r.m_nCalcPixelsH, c.pixelsH);
    EXPECT_EQ(r.m_nCalcDpiV, c.dpiV);
    // Either paper side is accepted because the fit may turn the paper to suit the picture. For 20
    // by 0 with 2000 by 3000 pixels, the working height may be 0 or 20.
    EXPECT_EQ(r.m_dCalcImageV == c.paperV || r.m_dCalcImageV == c.paperH, true);
}

// Each row clears an input its mode needs and keeps the values that mode does not need filled, so
// the message can only come from the cleared one. The names become part of the test names, which
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, MissingInput,
    ::testing::Values(MissingCase{"DpiPaperNoPaperWidth", kModeDpiAndPaper, 0, 10, 300, 300, 3000, 2000},
                      MissingCase{"DpiPaperNoPaperHeight", kModeDpiAndPaper, 20, 0, 300, 300, 3000, 2000},
                      MissingCase{"DpiPaperNoDpiH", kModeDpiAndPaper, 20, 10, 0, 300, 3000, 2000},
                      MissingCase{"DpiPaperNoDpiV", kModeDpiAndPaper, 20, 10, 300, 0, 3000, 2000},
                      MissingCase{"DpiPaperNoPaperAtAll", kModeDpiAndPaper, 0, 0, 300, 300, 3000, 2000},
                      MissingCase{"PixelsDpiNoPixelsH", kModePixelsAndDpi, 20, 10, 300, 300, 0, 2000},
                      MissingCase{"PixelsDpiNoPixelsV", kModePixelsAndDpi, 20, 10, 300, 300, 3000, 0},
                      MissingCase{"PixelsDpiNoDpiH", kModePixelsAndDpi, 20, 10, 0, 300, 3000, 2000},
                      MissingCase{"PixelsDpiNoDpiV", kModePixelsAndDpi, 20, 10, 300, 0, 3000, 2000},
                      MissingCase{"FitNoPaperWidth", kModePaperAndPixels, 0, 10, 300, 300, 3000, 2000},
                      MissingCase{"FitNoPaperHeightTurned", kModePaperAndPixels, 20, 0, 300, 300, 2000, 3000},
                      MissingCase{"FitNoPixelsH", kModePaperAndPixels, 20, 10, 300, 300, 0, 2000},
                      MissingCase{"FitNoPixelsV", kModePaperAndPixels, 20, 10, 300, 300, 3000, 0}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST(OnCalculate, UnknownModeShowsTheModeMessageAndNothingElse)
{
    for (const char* mode : {"", "pixel und dpi", "Pixel und DPI ", "Papiergrösse", "Zoll"}) {
        // Both starting values are tried because an unknown mode must leave the flag alone, unlike
        // missing input, which clears it. With only one value, a run that sets the flag to just
        // that would pass.
        for (const bool earlierValid : {false, true}) {
            CalculatorRecord r = ReadyRecord(mode);
            r.m_strImagePath = "bild.jpg";
            r.m_bResultValid = earlierValid;
            const ResultRows before = RowsOf(r);
            RecordingForm form(r);
            OnCalculate(r, form);
            EXPECT_EQ(form.log, (std::vector<std::string>{"read", kChooseMode})) << "mode \"" << mode << "\"";
            EXPECT_EQ(r.m_bResultValid, earlierValid);
            EXPECT_EQ(RowsOf(r), before);
        }
    }
}

TEST(OnCalculate, ModeTextsAreComparedWholeAndCaseSensitive)
{
    EXPECT_EQ(ModeFromText("DPI und Papiergrösse"), CalcMode::DpiAndPaper);
    EXPECT_EQ(ModeFromText("Pixel und DPI"), CalcMode::PixelsAndDpi);
    EXPECT_EQ(ModeFromText("Papiergrösse und Pixel"), CalcMode::PaperAndPixels);
    EXPECT_EQ(ModeFromText("Papiergroesse und Pixel"), CalcMode::None);
    EXPECT_EQ(ModeFromText("PIXEL UND DPI"), CalcMode::None);
    EXPECT_EQ(ModeFromText("Pixel und"), CalcMode::None);
    // The text has 13 characters and the length of 14 takes in the zero byte after them. A
    // comparison that stopped at the zero byte would wrongly find the mode.
    EXPECT_EQ(ModeFromText(std::string("Pixel und DPI\0", 14)), CalcMode::None);
}

// Through the controls: the form is read, a failing field does not stop the
// command, and the results land in the result statics.
TEST(OnCalculate, ThroughTheControls)
{
    CalculatorRecord r = StartedRecord();
    // Differ from the 3000 and 2000 typed below, so the results show which values were used.
    r.m_nPixelsH = 1000;  // left from an earlier read
    r.m_nPixelsV = 1000;
    r.m_nDpiH = 300;
    r.m_nDpiV = 300;
    // The transfer flag makes UpdateData move values between the record and the control maps, in
    // addition to logging.
    RecordingForm form(r, true);
    // "300x" is not a number, so the read ends there and the pixel texts after it are not taken
    // over.
    form.controls.texts = {
        {IDC_MODE, kModePixelsAndDpi}, {IDC_PAPER_H, "0"},     {IDC_PAPER_V, "0"},    {IDC_DPI_H, "300"},
        {IDC_DPI_V, "300x"},           {IDC_PIXELS_H, "3000"}, {IDC_PIXELS_V, "2000"}};
    form.controls.checks = {{IDC_CCD_NONE, true}};
    // The calculation goes on with the record as it stands: 1000 pixels at 300 dpi are 8.4667 cm,
    // shown as 8.46 and not rounded up to 8.47.
    OnCalculate(r, form);
    // The read stopped at the vertical dpi: the pixel fields kept 1000.
    EXPECT_EQ(
        RowsOf(r),
        (ResultRows{{"8.46", "8.46"}, {"8.46", "8.46"}, {"1000", "1000"}, {"300", "300"}, {"0", "0"}, {"0", "0"}}));
    EXPECT_EQ(form.controls.texts.at(IDC_PAPER_H_TEXT), "8.46");
    EXPECT_EQ(form.controls.texts.at(IDC_FORMAT_H_TEXT), "1000");
    EXPECT_EQ(form.controls.texts.at(IDC_LOSS_V_TEXT), "0");
    // The closing write also puts the record's values back into the input fields: the typed "300x"
    // becomes 300 and the typed 3000 becomes 1000.
    EXPECT_EQ(form.controls.texts.at(IDC_DPI_V), "300");
    EXPECT_EQ(form.controls.texts.at(IDC_PIXELS_H), "1000");
    EXPECT_EQ(form.controls.comboSelection, 2);

    // The write has replaced what was typed, so the inputs are entered again. Now the whole form
    // is read: 3000 pixels at 300 dpi give 25.40 cm, and 2000 give 16.93.
    form.controls.texts[IDC_DPI_V] = "300";
    form.controls.texts[IDC_PIXELS_H] = "3000";
    form.controls.texts[IDC_PIXELS_V] = "2000";
    OnCalculate(r, form);
    EXPECT_EQ(form.controls.texts.at(IDC_PAPER_H_TEXT), "25.40");
    EXPECT_EQ(form.controls.texts.at(IDC_PAPER_V_TEXT), "16.93");
}

TEST(OnCalculate, ErrorPathLeavesTheControlsAsTyped)
{
    CalculatorRecord r = StartedRecord();
    RecordingForm form(r, true);
    // The zero paper height triggers the message. The blank before 20 and the old 2362 in a result
    // field are there to reveal a write, which would put the record's values in their place.
    form.controls.texts = {{IDC_MODE, kModeDpiAndPaper}, {IDC_PAPER_H, " 20"},       {IDC_PAPER_V, "0"},
                           {IDC_DPI_H, "300"},           {IDC_DPI_V, "300"},         {IDC_PIXELS_H, "0"},
                           {IDC_PIXELS_V, "0"},          {IDC_FORMAT_H_TEXT, "2362"}};
    // A copy, not a reference, so it keeps the state from before the run.
    const auto typed = form.controls.texts;
    OnCalculate(r, form);
    EXPECT_EQ(form.log.back(), kFillAll);
    EXPECT_EQ(form.controls.texts, typed);
    EXPECT_EQ(form.controls.touched, std::vector<int>{IDC_PICTURE});  // the binding step only
}

// German number rules use a decimal comma, so reading or printing that followed the locale would
// stop at the point in "13.33" or show "13,33".
class GermanLocaleCalculation : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
            // A skip in SetUp keeps the test body from running, so a machine without this locale
            // reports a skip and not a failure.
            GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (locale-gen de_DE.UTF-8)";
        }
    }
    // The locale belongs to the whole process; left in place, it would carry over into tests that
    // run later.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(GermanLocaleCalculation, ResultsStillUseThePoint)
{
    CalculatorRecord r = StartedRecord();
    RecordingForm form(r, true);
    form.controls.texts = {{IDC_MODE, kModePaperAndPixels},
                           {IDC_PAPER_H, "13.33"},
                           {IDC_PAPER_V, "1e1"},
                           {IDC_DPI_H, "0"},
                           {IDC_DPI_V, "0"},
                           {IDC_PIXELS_H, "2048"},
                           {IDC_PIXELS_V, "1536"}};
    form.controls.checks = {{IDC_CCD_NONE, true}, {IDC_KEEP_ASPECT, true}};
    OnCalculate(r, form);
    // The height is 13.33 times 1536 / 2048, or 9.9975, cut to 9.99. The vertical dpi fit that cut
    // value: 1536 pixels on 9.99 cm are 390.53, shown as 391, while the uncut height would give
    // 390.24.
    EXPECT_EQ(RowsOf(r), (ResultRows{{"13.33", "10.00"},
                                     {"13.33", "9.99"},
                                     {"2048", "1536"},
                                     {"390", "391"},
                                     {"0.00", "0.00"},
                                     {"13.33", "-0.01"}}));
    EXPECT_EQ(form.controls.texts.at(IDC_PAPER_H), "13.33");
    // The exponent form is accepted on reading, and the write puts the plain number back in its
    // place.
    EXPECT_EQ(form.controls.texts.at(IDC_PAPER_V), "10");
}

}  // namespace
}  // namespace pixmetra::test
