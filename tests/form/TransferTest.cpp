/*
 * Checks both directions of the transfer between a CalculatorRecord and a form: ReadRecord fills
 * the record from the controls, WriteRecord fills the controls from the record. MapControlAccess
 * stands for the form, with plain maps that a test fills before the call or inspects after it,
 * plus logs of the controls visited. Reading validates the numeric fields and stops at the first
 * bad one, while writing stores whatever the record holds. The read tests start from ValidForm and
 * change a few entries; EarlierRecord supplies old values that show which fields a stopped read
 * left alone. The last tests cover clearing a record and its startup defaults.
 */
#include "form/Transfer.h"

#include "calculator/Texts.h"
#include "form/MapControlAccess.h"
#include "res/ControlIds.h"
#include "tests/form/FakeForm.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

using namespace res;

// Reading and writing are both compared with this one list, so a change to the transfer order has
// to be repeated here. The order also decides what a failed read leaves behind, because fields
// ahead of the failing one are already stored.
const std::vector<int> kTableOrder = {
    IDC_PICTURE,        IDC_MAX_SIZE,          IDC_KEEP_ASPECT,
    IDC_ACCEPT_BORDERS, IDC_CCD_NONE,          IDC_CCD_BAYER,
    IDC_CCD_FOVEON,     IDC_RESOLUTION_H_TEXT, IDC_RESOLUTION_V_TEXT,
    IDC_FORMAT_H_TEXT,  IDC_FORMAT_V_TEXT,     IDC_IMAGE_H_TEXT,
    IDC_IMAGE_V_TEXT,   IDC_LOSS_V_TEXT,       IDC_PAPER_H_TEXT,
    IDC_PAPER_V_TEXT,   IDC_LOSS_H_TEXT,       IDC_BORDER_H_TEXT,
    IDC_BORDER_V_TEXT,  IDC_IMAGE_PATH,        IDC_MODE,
    IDC_PAPER_H,        IDC_PAPER_V,           IDC_DPI_H,
    IDC_DPI_V,          IDC_PIXELS_H,          IDC_PIXELS_V,
};

// A form whose every numeric field holds a valid text.
MapControlAccess ValidForm()
{
    MapControlAccess c;
    // IDC_CCD_NONE and IDC_CCD_FOVEON get no entry; a missing button counts as unchecked.
    c.checks = {{IDC_MAX_SIZE, false}, {IDC_KEEP_ASPECT, true}, {IDC_ACCEPT_BORDERS, true}, {IDC_CCD_BAYER, true}};
    // Each result text is different, so two controls mapped to each other's fields would be
    // noticed. The path holds a two-byte UTF-8 character that must arrive unchanged.
    c.texts = {
        {IDC_RESOLUTION_H_TEXT, "rh"},
        {IDC_RESOLUTION_V_TEXT, "rv"},
        {IDC_FORMAT_H_TEXT, "fh"},
        {IDC_FORMAT_V_TEXT, "fv"},
        {IDC_IMAGE_H_TEXT, "ih"},
        {IDC_IMAGE_V_TEXT, "iv"},
        {IDC_LOSS_V_TEXT, "lv"},
        {IDC_PAPER_H_TEXT, "ph"},
        {IDC_PAPER_V_TEXT, "pv"},
        {IDC_LOSS_H_TEXT, "lh"},
        {IDC_BORDER_H_TEXT, "bh"},
        {IDC_BORDER_V_TEXT, "bv"},
        {IDC_IMAGE_PATH, "/tmp/b\xC3\xA4r.jpg"},
        {IDC_MODE, kModePixelsAndDpi},
        {IDC_PAPER_H, "30"},
        {IDC_PAPER_V, "40.5"},
        {IDC_DPI_H, "300"},
        {IDC_DPI_V, "301"},
        {IDC_PIXELS_H, "3000"},
        {IDC_PIXELS_V, "2000"},
    };
    return c;
}

// A record whose inputs differ from every value of ValidForm.
CalculatorRecord EarlierRecord()
{
    CalculatorRecord r;
    r.m_dPaperH = 1.5;
    r.m_dPaperV = 2.5;
    r.m_nDpiH = 11;
    r.m_nDpiV = 12;
    r.m_nPixelsH = 21;
    r.m_nPixelsV = 22;
    // No read of ValidForm gives this text, so finding kModePixelsAndDpi later proves that the
    // mode was read.
    r.m_strMode = "earlier";
    return r;
}

TEST(ReadRecord, ReadsEveryFieldOfAValidForm)
{
    MapControlAccess controls = ValidForm();
    CalculatorRecord r = EarlierRecord();
    // An empty result means that every field was accepted; a failure would carry the control and
    // the prompt.
    EXPECT_FALSE(ReadRecord(r, controls).has_value());

    EXPECT_EQ(r.m_bMaxSize, 0);
    EXPECT_EQ(r.m_bKeepAspect, 1);
    EXPECT_EQ(r.m_bAcceptBorders, 1);
    EXPECT_EQ(r.m_nCcdType, kCcdBayer);
    EXPECT_EQ(r.m_strResolutionH, "rh");
    EXPECT_EQ(r.m_strResolutionV, "rv");
    EXPECT_EQ(r.m_strFormatH, "fh");
    EXPECT_EQ(r.m_strFormatV, "fv");
    EXPECT_EQ(r.m_strImageH, "ih");
    EXPECT_EQ(r.m_strImageV, "iv");
    EXPECT_EQ(r.m_strLossH, "lh");
    EXPECT_EQ(r.m_strLossV, "lv");
    EXPECT_EQ(r.m_strPaperH, "ph");
    EXPECT_EQ(r.m_strPaperV, "pv");
    EXPECT_EQ(r.m_strBorderH, "bh");
    EXPECT_EQ(r.m_strBorderV, "bv");
    EXPECT_EQ(r.m_strImagePath, "/tmp/b\xC3\xA4r.jpg");
    EXPECT_EQ(r.m_strMode, kModePixelsAndDpi);
    EXPECT_EQ(r.m_dPaperH, 30.0);
    EXPECT_EQ(r.m_dPaperV, 40.5);
    EXPECT_EQ(r.m_nDpiH, 300);
    EXPECT_EQ(r.m_nDpiV, 301);
    EXPECT_EQ(r.m_nPixelsH, 3000);
    EXPECT_EQ(r.m_nPixelsV, 2000);
    // The picture control has no value to read; it is bound instead, once and as the only one.
    EXPECT_EQ(controls.bound, std::vector<int>{IDC_PICTURE});
}

TEST(ReadRecord, WalksTheTableInOrder)
{
    MapControlAccess controls = ValidForm();
    controls.checks[IDC_CCD_BAYER] = false;  // all three buttons are asked
    CalculatorRecord r;
    ReadRecord(r, controls);
    // The whole sequence is compared, so a control that is skipped, asked twice or asked too early
    // fails the test.
    EXPECT_EQ(controls.queried, kTableOrder);
}

TEST(ReadRecord, RadioGroupGivesThePositionOrMinusOne)
{
    const struct {
        std::vector<int> checked;
        int expected;
    } cases[] = {
        {{}, -1},
        {{IDC_CCD_NONE}, 0},
        {{IDC_CCD_BAYER}, 1},
        {{IDC_CCD_FOVEON}, 2},
    };
    for (const auto& c : cases) {
        MapControlAccess controls = ValidForm();
        // ValidForm checks this button. Left in, it would turn the empty case into 1 and give the
        // other cases two checked buttons.
        controls.checks.erase(IDC_CCD_BAYER);
        for (int id : c.checked)
            controls.checks[id] = true;
        CalculatorRecord r;
        // 7 is not an expected result of any case, so a read that left the field alone would fail,
        // even where no button is checked.
        r.m_nCcdType = 7;
        ReadRecord(r, controls);
        EXPECT_EQ(r.m_nCcdType, c.expected);
    }
}

// Both ends of each range are valid: 0 to 10000 for paper, 0 to 1000 for DPI, 0 to 20000 for
// pixels.
TEST(ReadRecord, AcceptsTheRangeLimits)
{
    MapControlAccess controls = ValidForm();
    controls.texts[IDC_PAPER_H] = "10000";
    controls.texts[IDC_PAPER_V] = "0";
    controls.texts[IDC_DPI_H] = "1000";
    controls.texts[IDC_DPI_V] = "0";
    controls.texts[IDC_PIXELS_H] = "20000";
    // Leading zeros are accepted and give 0, whereas "-0" is refused as not being an integer in
    // the failure cases below.
    controls.texts[IDC_PIXELS_V] = "000";
    CalculatorRecord r = EarlierRecord();
    EXPECT_FALSE(ReadRecord(r, controls).has_value());
    EXPECT_EQ(r.m_dPaperH, 10000.0);
    EXPECT_EQ(r.m_dPaperV, 0.0);
    EXPECT_EQ(r.m_nDpiH, 1000);
    EXPECT_EQ(r.m_nDpiV, 0);
    EXPECT_EQ(r.m_nPixelsH, 20000);
    EXPECT_EQ(r.m_nPixelsV, 0);
}

// The six numeric inputs as one row, in transfer order.
struct Inputs {
    double paperH, paperV;
    int dpiH, dpiV, pixelsH, pixelsV;
};

Inputs InputsOf(const CalculatorRecord& r)
{
    // Filled by position, so this order must match the struct's; two swapped int fields would
    // still compile.
    return {r.m_dPaperH, r.m_dPaperV, r.m_nDpiH, r.m_nDpiV, r.m_nPixelsH, r.m_nPixelsV};
}

struct FailureCase {
    // Becomes the end of the test's name, so it must be unique and use letters, digits and
    // underscores only.
    const char* name;
    // Serves twice: the control that receives the bad text and the one the failure must report.
    int control;
    std::string text;
    std::string prompt;
    // Fields ahead of the failing control hold form values, those behind it keep the earlier ones.
    // The failing field itself keeps its earlier value if the text is no number, but takes the
    // parsed number if that is merely out of range.
    Inputs after;  // earlier values 1.5 2.5 11 12 21 22, form values 30 40.5 300 301 3000 2000
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name instead of
// a dump of its bytes.
std::ostream& operator<<(std::ostream& out, const FailureCase& c)
{
    return out << c.name;
}

class ReadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReadFailure, StopsAtTheFirstFailingField)
{
    const FailureCase& c = GetParam();
    MapControlAccess controls = ValidForm();
    controls.texts[c.control] = c.text;
    CalculatorRecord r = EarlierRecord();

    const auto failure = ReadRecord(r, controls);
    // Must be an ASSERT: the next lines dereference the optional, which would be empty if the read
    // had succeeded.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->controlId, c.control);
    EXPECT_EQ(failure->prompt, c.prompt);

    const Inputs got = InputsOf(r);
    // Exact comparison of doubles is fine here, since values such as 40.5 and 10000.5 have exact
    // binary forms.
    EXPECT_EQ(got.paperH, c.after.paperH);
    EXPECT_EQ(got.paperV, c.after.paperV);
    EXPECT_EQ(got.dpiH, c.after.dpiH);
    EXPECT_EQ(got.dpiV, c.after.dpiV);
    EXPECT_EQ(got.pixelsH, c.after.pixelsH);
    EXPECT_EQ(got.pixelsV, c.after.pixelsV);
    // Everything before the numeric fields was read.
    EXPECT_EQ(r.m_strMode, kModePixelsAndDpi);
    // EarlierRecord does not set the sensor type, so this value can only come from the form.
    EXPECT_EQ(r.m_nCcdType, kCcdBayer);
}

// Text that is not a number gets one of the first two prompts; a number outside its limits gets
// one that names the range.
const std::string kIntegerPrompt = "Geben Sie bitte eine ganze Zahl ein.";
const std::string kRealPrompt = "Geben Sie bitte eine Zahl ein.";
const std::string kDpiRange = "Geben Sie bitte eine ganze Zahl zwischen 0 und 1000 ein.";
const std::string kPixelRange = "Geben Sie bitte eine ganze Zahl zwischen 0 und 20000 ein.";
const std::string kPaperRange = "Geben Sie bitte eine Zahl zwischen 0 und 10000 ein.";

// "abc" for the vertical DPI leaves the earlier 12 and asks for an integer, while "1001" is stored
// as 1001 and then refused by the range. Integers too large for an int saturate: "99999999999" is
// stored as INT_MAX and so gets the range prompt. The whole text must be a number, which is why
// "12.5" fails as an integer and "12,5" and "1e" fail as reals instead of being cut to 12 and 1.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReadFailure,
    ::testing::Values(
        FailureCase{"EmptyDpiH", IDC_DPI_H, "", kIntegerPrompt, {30, 40.5, 11, 12, 21, 22}},
        FailureCase{"NegativeDpiH", IDC_DPI_H, "-5", kDpiRange, {30, 40.5, -5, 12, 21, 22}},
        FailureCase{"DpiVAboveRange", IDC_DPI_V, "1001", kDpiRange, {30, 40.5, 300, 1001, 21, 22}},
        FailureCase{"DpiVLetters", IDC_DPI_V, "abc", kIntegerPrompt, {30, 40.5, 300, 12, 21, 22}},
        FailureCase{"PixelsHAboveRange", IDC_PIXELS_H, "25000", kPixelRange, {30, 40.5, 300, 301, 25000, 22}},
        FailureCase{"PixelsHSaturated", IDC_PIXELS_H, "99999999999", kPixelRange, {30, 40.5, 300, 301, INT_MAX, 22}},
        FailureCase{
            "PixelsHSaturatedLow", IDC_PIXELS_H, "-99999999999", kPixelRange, {30, 40.5, 300, 301, INT_MIN, 22}},
        FailureCase{"PixelsVMinusZero", IDC_PIXELS_V, "-0", kIntegerPrompt, {30, 40.5, 300, 301, 3000, 22}},
        FailureCase{"PixelsVDecimal", IDC_PIXELS_V, "12.5", kIntegerPrompt, {30, 40.5, 300, 301, 3000, 22}},
        FailureCase{"PaperHComma", IDC_PAPER_H, "12,5", kRealPrompt, {1.5, 2.5, 11, 12, 21, 22}},
        FailureCase{"PaperHAboveRange", IDC_PAPER_H, "10000.5", kPaperRange, {10000.5, 2.5, 11, 12, 21, 22}},
        FailureCase{"PaperHNegative", IDC_PAPER_H, "-0.5", kPaperRange, {-0.5, 2.5, 11, 12, 21, 22}},
        FailureCase{"PaperHPointZero", IDC_PAPER_H, ".0", kRealPrompt, {1.5, 2.5, 11, 12, 21, 22}},
        FailureCase{"PaperVEmpty", IDC_PAPER_V, "", kRealPrompt, {30, 2.5, 11, 12, 21, 22}},
        FailureCase{"PaperVExponentOnly", IDC_PAPER_V, "1e", kRealPrompt, {30, 2.5, 11, 12, 21, 22}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(ReadFailure, OverflowingPaperIsStoredAsInfinity)
{
    MapControlAccess controls = ValidForm();
    // Far above the largest double, about 1.8e308. It still counts as a number, so the range check
    // refuses it, not the number check.
    controls.texts[IDC_PAPER_V] = "1e400";
    CalculatorRecord r = EarlierRecord();
    const auto failure = ReadRecord(r, controls);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->prompt, kPaperRange);
    EXPECT_EQ(r.m_dPaperV, std::numeric_limits<double>::infinity());
    EXPECT_EQ(r.m_nDpiH, 11);
}

TEST(WriteRecord, WalksTheTableInOrder)
{
    CalculatorRecord r;
    r.m_strMode = kModePixelsAndDpi;
    MapControlAccess controls;
    WriteRecord(r, controls);
    // Same order as for reading. All three radio buttons are touched, although the record keeps
    // the group as one number.
    EXPECT_EQ(controls.touched, kTableOrder);
}

TEST(WriteRecord, WritesValuesAsTheFormShowsThem)
{
    CalculatorRecord r;
    r.m_bMaxSize = 1;
    r.m_bKeepAspect = 0;
    r.m_bAcceptBorders = 1;
    r.m_nCcdType = kCcdFoveon;
    r.m_strResolutionH = "508";
    r.m_strBorderV = "10.00";
    r.m_strImagePath = "bild.jpg";
    r.m_dPaperH = 0.0;
    r.m_dPaperV = 21.0;
    // Writing does not check ranges: -5 appears in the form as it is, although reading it back
    // would be refused.
    r.m_nDpiH = -5;
    r.m_nDpiV = 1000;
    r.m_nPixelsH = INT_MAX;
    r.m_nPixelsV = 0;
    MapControlAccess controls;
    // The record's text for this control is empty, so the write must replace the old text instead
    // of skipping empty values.
    controls.texts[IDC_LOSS_H_TEXT] = "stale";
    WriteRecord(r, controls);

    // at() throws for a missing key, so the unchecked boxes must have been written as false, not
    // merely left out.
    EXPECT_TRUE(controls.checks.at(IDC_MAX_SIZE));
    EXPECT_FALSE(controls.checks.at(IDC_KEEP_ASPECT));
    EXPECT_TRUE(controls.checks.at(IDC_ACCEPT_BORDERS));
    EXPECT_FALSE(controls.checks.at(IDC_CCD_NONE));
    EXPECT_FALSE(controls.checks.at(IDC_CCD_BAYER));
    EXPECT_TRUE(controls.checks.at(IDC_CCD_FOVEON));
    EXPECT_EQ(controls.texts.at(IDC_RESOLUTION_H_TEXT), "508");
    EXPECT_EQ(controls.texts.at(IDC_BORDER_V_TEXT), "10.00");
    EXPECT_EQ(controls.texts.at(IDC_LOSS_H_TEXT), "");
    EXPECT_EQ(controls.texts.at(IDC_IMAGE_PATH), "bild.jpg");
    EXPECT_EQ(controls.texts.at(IDC_PAPER_H), "0");
    EXPECT_EQ(controls.texts.at(IDC_PAPER_V), "21");
    EXPECT_EQ(controls.texts.at(IDC_DPI_H), "-5");
    EXPECT_EQ(controls.texts.at(IDC_DPI_V), "1000");
    EXPECT_EQ(controls.texts.at(IDC_PIXELS_H), "2147483647");
    EXPECT_EQ(controls.texts.at(IDC_PIXELS_V), "0");
}

// Trailing zeros and a bare decimal point are dropped, so 21.0 becomes "21". The sum 0.1 + 0.2 is
// 0.30000000000000004 as a double and rounds to "0.3" at fifteen digits. Very small values switch
// to exponent form, as 1e-7 does.
TEST(WriteRecord, RealFieldsUseFifteenSignificantDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.0, "0"},         {21.0, "21"},         {20.5, "20.5"},
                 {29.7, "29.7"},     {10000.5, "10000.5"}, {1.0 / 3.0, "0.333333333333333"},
                 {0.1 + 0.2, "0.3"}, {1e-7, "1e-07"}};
    for (const auto& c : cases) {
        CalculatorRecord r;
        r.m_dPaperH = c.value;
        MapControlAccess controls;
        WriteRecord(r, controls);
        EXPECT_EQ(controls.texts.at(IDC_PAPER_H), c.text);
    }
}

TEST(WriteRecord, RadioGroupChecksOneButtonOrNone)
{
    const struct {
        int type;
        bool none, bayer, foveon;
    } cases[] = {{-1, false, false, false}, {0, true, false, false}, {1, false, true, false}, {2, false, false, true}};
    for (const auto& c : cases) {
        CalculatorRecord r;
        r.m_nCcdType = c.type;
        MapControlAccess controls;
        // All three start checked, so the write has to clear buttons as well as set one; for -1 it
        // must clear the whole group.
        controls.checks = {{IDC_CCD_NONE, true}, {IDC_CCD_BAYER, true}, {IDC_CCD_FOVEON, true}};
        WriteRecord(r, controls);
        EXPECT_EQ(controls.checks.at(IDC_CCD_NONE), c.none) << "type " << c.type;
        EXPECT_EQ(controls.checks.at(IDC_CCD_BAYER), c.bayer) << "type " << c.type;
        EXPECT_EQ(controls.checks.at(IDC_CCD_FOVEON), c.foveon) << "type " << c.type;
    }
}

struct ComboCase {
    const char* name;
    std::string mode;
    int selection;      // -1: no entry selected
    std::string shown;  // the text in the edit field afterwards
};

std::ostream& operator<<(std::ostream& out, const ComboCase& c)
{
    return out << c.name;
}

class ComboWrite : public ::testing::TestWithParam<ComboCase> {};

// The record's text must be a beginning of the entry, ignoring case even for umlauts. "P" fits
// entries 1 and 2, so entry 1 is selected and its full text is shown. A text that fits no entry,
// such as "Zoll" or one longer than the entry, is shown as it is with nothing selected. An empty
// text selects nothing either.
TEST_P(ComboWrite, SelectsTheFirstEntryBeginningWithTheText)
{
    const ComboCase& c = GetParam();
    CalculatorRecord r;
    r.m_strMode = c.mode;
    MapControlAccess controls;
    // Entry 0 and the old text are set beforehand, so the cases expecting -1 show that the write
    // removes an existing selection.
    controls.comboSelection = 0;
    controls.texts[IDC_MODE] = "previous";
    WriteRecord(r, controls);
    EXPECT_EQ(controls.comboSelection, c.selection);
    EXPECT_EQ(controls.texts.at(IDC_MODE), c.shown);
}

// The list is sorted: "DPI und Papiergrösse", "Papiergrösse und Pixel", "Pixel und DPI".
INSTANTIATE_TEST_SUITE_P(Texts, ComboWrite,
                         ::testing::Values(ComboCase{"WholeEntry", kModePixelsAndDpi, 2, kModePixelsAndDpi},
                                           ComboCase{"FirstEntry", kModeDpiAndPaper, 0, kModeDpiAndPaper},
                                           ComboCase{"PrefixPicksFirstMatch", "P", 1, kModePaperAndPixels},
                                           ComboCase{"PrefixIgnoringCase", "pixel", 2, kModePixelsAndDpi},
                                           ComboCase{"UpperCaseEntry", "DPI UND PAPIERGR\xC3\x96SSE", 0,
                                                     kModeDpiAndPaper},
                                           ComboCase{"UmlautCase", "papiergr\xC3\x96", 1, kModePaperAndPixels},
                                           ComboCase{"NoEntry", "Zoll", -1, "Zoll"},
                                           ComboCase{"LongerThanEntry", "Pixel und DPI!", -1, "Pixel und DPI!"},
                                           ComboCase{"Empty", "", -1, ""}),
                         [](const ::testing::TestParamInfo<ComboCase>& info) { return std::string(info.param.name); });

TEST(Transfer, WriteThenReadGivesTheSameInputs)
{
    CalculatorRecord written;
    written.m_bMaxSize = 1;
    written.m_bKeepAspect = 1;
    written.m_nCcdType = kCcdBayer;
    // A full entry comes back unchanged; a mere prefix would return as the longer entry it
    // selects.
    written.m_strMode = kModePaperAndPixels;
    written.m_strLossV = "-0.01";
    written.m_dPaperH = 13.33;
    written.m_dPaperV = 1.0 / 3.0;
    written.m_nDpiH = 254;
    written.m_nDpiV = 0;
    written.m_nPixelsH = 2048;
    written.m_nPixelsV = 1536;
    MapControlAccess controls;
    WriteRecord(written, controls);

    // A fresh record, so the values set above can only arrive through the form.
    CalculatorRecord read;
    EXPECT_FALSE(ReadRecord(read, controls).has_value());
    EXPECT_EQ(read.m_bMaxSize, 1);
    EXPECT_EQ(read.m_bKeepAspect, 1);
    EXPECT_EQ(read.m_bAcceptBorders, 0);
    EXPECT_EQ(read.m_nCcdType, kCcdBayer);
    EXPECT_EQ(read.m_strMode, written.m_strMode);
    EXPECT_EQ(read.m_strLossV, "-0.01");
    // 13.33 is written as "13.33" and parses to the same double, unlike 1.0 / 3.0 below, which
    // loses its digits after the fifteenth.
    EXPECT_EQ(read.m_dPaperH, 13.33);
    EXPECT_EQ(read.m_dPaperV, 0.333333333333333);  // fifteen digits survive
    EXPECT_EQ(read.m_nDpiH, 254);
    EXPECT_EQ(read.m_nPixelsH, 2048);
    EXPECT_EQ(read.m_nPixelsV, 1536);
}

TEST(ClearInputsAndResults, EmptiesResultsAndZeroesInputsOnly)
{
    CalculatorRecord r;
    // Has to come before the assignments below, because it sets the sensor type to kCcdNone and
    // would undo kCcdBayer.
    ApplyStartupDefaults(r);
    // Fills the twelve result texts and the image path, so that an empty text afterwards is the
    // work of the clearing.
    for (std::string* t : {&r.m_strResolutionH, &r.m_strResolutionV, &r.m_strFormatH, &r.m_strFormatV, &r.m_strImageH,
                           &r.m_strImageV, &r.m_strLossV, &r.m_strPaperH, &r.m_strPaperV, &r.m_strLossH,
                           &r.m_strBorderH, &r.m_strBorderV, &r.m_strImagePath}) {
        *t = "x";
    }
    r.m_strMode = kModePixelsAndDpi;
    r.m_nCcdType = kCcdBayer;
    r.m_dPaperH = r.m_dPaperV = 5.0;
    r.m_nDpiH = r.m_nDpiV = r.m_nPixelsH = r.m_nPixelsV = 9;
    r.m_nCalcPixelsH = 77;
    r.m_bResultValid = true;
    ClearInputsAndResults(r);

    MapControlAccess controls;
    WriteRecord(r, controls);
    // Counts through consecutive ids and so depends on their numbering in ControlIds.h. An id in
    // this run that WriteRecord gives no text would make at() throw.
    for (int id = IDC_PAPER_H_TEXT; id <= IDC_IMAGE_V_TEXT; ++id)
        EXPECT_EQ(controls.texts.at(id), "") << id;
    EXPECT_EQ(controls.texts.at(IDC_IMAGE_PATH), "");
    for (int id : {IDC_PAPER_H, IDC_PAPER_V, IDC_DPI_H, IDC_DPI_V, IDC_PIXELS_H, IDC_PIXELS_V}) {
        EXPECT_EQ(controls.texts.at(id), "0") << id;
    }
    // The mode, the sensor type and the options survive the clearing, and so do the calculated
    // pixel count and the valid flag.
    EXPECT_EQ(r.m_strMode, kModePixelsAndDpi);
    EXPECT_EQ(r.m_nCcdType, kCcdBayer);
    EXPECT_EQ(r.m_bKeepAspect, 1);
    EXPECT_EQ(r.m_bMaxSize, 1);
    EXPECT_EQ(r.m_nCalcPixelsH, 77);
    EXPECT_TRUE(r.m_bResultValid);
}

TEST(StartupDefaults, OpenWithAllOptionsOnAndNoSensorCorrection)
{
    CalculatorRecord r;
    EXPECT_EQ(r.m_nCcdType, kCcdUnset);
    // The flags hold 0 or 1, so a sum of 0 means that all three are off in a new record.
    EXPECT_EQ(r.m_bMaxSize + r.m_bKeepAspect + r.m_bAcceptBorders, 0);
    ApplyStartupDefaults(r);
    EXPECT_EQ(r.m_bMaxSize, 1);
    EXPECT_EQ(r.m_bKeepAspect, 1);
    EXPECT_EQ(r.m_bAcceptBorders, 1);
    EXPECT_EQ(r.m_nCcdType, kCcdNone);
}

}  // namespace
}  // namespace pixmetra::test
