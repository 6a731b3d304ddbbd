/*
 * Checks the table of calculation modes and the functions that answer from it. Texts and mode
 * values must lead back to the very same table entries, and names must not repeat. Each mode must
 * split one common set of input controls into enabled and disabled ones. The last part fills the
 * calculation fields of a record and asks which input a mode finds missing first, where zero
 * counts as not given.
 */
#include "form/Modes.h"

#include "calculator/CalculatorRecord.h"
#include "form/ModeControls.h"
#include "res/ControlIds.h"
#include "res/ModeTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace pixmetra::test {
namespace {

using namespace res;

TEST(ModeTable, ListsTheModeBoxTextsInTheirOrder)
{
    const auto& table = ModeTable();
    // Stops the test on a different size, because the loop uses one index for both lists.
    ASSERT_EQ(table.size(), kModeTexts.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_STREQ(table[i].text, kModeTexts[i]) << i;
        // Addresses are compared, not contents: both lookups have to return the entry inside the
        // shared table, not a copy.
        EXPECT_EQ(FindMode(table[i].text), &table[i]);
        EXPECT_EQ(&ModeOf(table[i].mode), &table[i]);
    }
}

TEST(ModeTable, NamesAreUniqueAcrossModes)
{
    // One set takes the texts, command names and spellings in sharpSText of all modes, so a
    // command name equal to another mode's text fails as well. insert reports false in second when
    // the name is already there.
    std::set<std::string> names;
    for (const ModeEntry& entry : ModeTable()) {
        EXPECT_NE(entry.mode, CalcMode::None);
        EXPECT_TRUE(names.insert(entry.text).second) << entry.text;
        EXPECT_TRUE(names.insert(entry.commandName).second) << entry.commandName;
        // The pointer is null for a mode without such a spelling, and building a std::string from
        // null is undefined.
        if (entry.sharpSText != nullptr) {
            EXPECT_TRUE(names.insert(entry.sharpSText).second) << entry.sharpSText;
        }
    }
}

// "OK" enables one set and disables the other: no control is in both, and
// every mode covers the same input controls, "Berechnen" always enabled.
TEST(ModeControls, EnabledAndDisabledSplitTheSameInputs)
{
    // Empty until the first mode has been handled; that mode's union of enabled and disabled ids
    // is then the measure for the rest.
    std::optional<std::set<int>> inputs;
    for (const ModeEntry& mode : ModeTable()) {
        const ModeEntry& entry = mode;
        const ModeControls controls = ControlsOfMode(mode.mode);
        std::set<int> all(controls.enabled.begin(), controls.enabled.end());
        // A set drops repeats, so a smaller size means that an id is listed twice as enabled.
        EXPECT_EQ(all.size(), controls.enabled.size()) << entry.text;
        // Inserting into the same set fails both for an id that is also enabled and for one listed
        // twice as disabled.
        for (const int id : controls.disabled)
            EXPECT_TRUE(all.insert(id).second) << entry.text << " " << id;
        if (!inputs)
            inputs = all;
        EXPECT_EQ(all, *inputs) << entry.text;
        EXPECT_EQ(std::count(controls.enabled.begin(), controls.enabled.end(), IDC_CALCULATE), 1) << entry.text;
    }
}

TEST(FindMode, TakesOnlyTheWholeTextAsWritten)
{
    // Near misses: a trailing blank, other letter case, a text of another form and the empty
    // string. None may be trimmed or folded into a match.
    for (const std::string& text : {std::string(kModePixelsAndDpi) + " ", std::string("pixel und dpi"),
                                    std::string("paper-pixels"), std::string()}) {
        EXPECT_EQ(FindMode(text), nullptr) << text;
    }
}

struct MissingCase {
    const char* name;
    CalcMode mode;
    double paperH, paperV;
    int pixelsH, pixelsV;
    int dpiH, dpiV;
    // Empty when the mode has all it needs, even if fields it does not use are zero.
    std::optional<ModeInput> missing;
};

class FirstMissingInputTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(FirstMissingInputTest, NamesTheFirstZeroTheModeChecks)
{
    const MissingCase& c = GetParam();
    CalculatorRecord r;
    // Sets the m_dCalc and m_nCalc fields, the working copies the check reads, rather than the
    // fields the form fills.
    r.m_dCalcImageH = c.paperH;
    r.m_dCalcImageV = c.paperV;
    r.m_nCalcPixelsH = c.pixelsH;
    r.m_nCalcPixelsV = c.pixelsV;
    r.m_nCalcDpiH = c.dpiH;
    r.m_nCalcDpiV = c.dpiV;
    EXPECT_EQ(FirstMissingInput(r, c.mode), c.missing);
}

// One zero in a pair is enough: pixels of 3000 by 0 count as missing. Where two inputs lack a
// value, the row fixes which is named, as in PixelsFirstBeforeDpi, where the dpi are zero too.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstMissingInputTest,
    ::testing::Values(
        MissingCase{"PaperFirstBeforeDpi", CalcMode::DpiAndPaper, 0, 10, 0, 0, 0, 300, ModeInput::Paper},
        MissingCase{"DpiWhenPaperGiven", CalcMode::DpiAndPaper, 10, 10, 0, 0, 300, 0, ModeInput::Dpi},
        MissingCase{"PixelsUnneededForDpiAndPaper", CalcMode::DpiAndPaper, 10, 10, 0, 0, 300, 300, std::nullopt},
        MissingCase{"PixelsFirstBeforeDpi", CalcMode::PixelsAndDpi, 0, 0, 3000, 0, 0, 0, ModeInput::Pixels},
        MissingCase{"DpiWhenPixelsGiven", CalcMode::PixelsAndDpi, 0, 0, 3000, 2000, 0, 300, ModeInput::Dpi},
        MissingCase{"PaperFirstBeforePixels", CalcMode::PaperAndPixels, 10, 0, 0, 0, 0, 0, ModeInput::Paper},
        MissingCase{"PixelsWhenPaperGiven", CalcMode::PaperAndPixels, 10, 15, 3000, 0, 0, 0, ModeInput::Pixels},
        MissingCase{"DpiUnneededForPaperAndPixels", CalcMode::PaperAndPixels, 10, 15, 3000, 2000, 0, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixmetra::test
