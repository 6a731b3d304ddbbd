/*
 * Feeds typed paper sizes to ParsePaperArgument and compares either the PaperArgument it fills or
 * the UsageError it returns. An empty optional means success; the sides then hold centimetres as
 * text, and presetName holds the preset's own spelling or stays empty for a typed size. The cases
 * run from a fixed table of spellings, through the whole preset list, to texts that must be
 * refused with the option as subject.
 */
#include "tools/pixmetra-calc/PaperArgument.h"

#include "calculator/PaperPresets.h"

#include <gtest/gtest.h>

#include <string>

namespace pixmetra::test {
namespace {

using cli::PaperArgument;
using cli::ParsePaperArgument;
using cli::UsageError;

struct SizeCase {
    const char* typed;
    const char* h;  // the sides as the paper fields take them
    const char* v;
    const char* preset;  // "" for a typed size
};

TEST(PaperArgumentTest, NamesInchesCentimetresAndMillimetres)
{
    // The preset comes from the name, not from equal sides: 35x45mm gives 3.5 and 4.5 like
    // pass-35x45 but leaves presetName empty. One number alone makes a square, so 10 becomes 10 x
    // 10.
    const SizeCase cases[] = {
        {"pass-35x45", "3.5", "4.5", "pass-35x45"},
        {"PASS-35X45", "3.5", "4.5", "pass-35x45"},
        {"2x2in", "5.08", "5.08", "2x2in"},
        {"8x10in", "20.32", "25.4", "8x10in"},
        {"foto-10x15", "10.2", "15.2", "foto-10x15"},
        {"A4", "21", "29.7", "A4"},
        {"us-letter", "21.59", "27.94", "Letter"},
        // Inches that name no preset are converted, centimetres kept as typed.
        {"9x12in", "22.86", "30.48", ""},
        {"21x29.7", "21", "29.7", ""},
        {"21x29.7cm", "21", "29.7", ""},
        {"35x45mm", "3.5", "4.5", ""},
        {"100X150MM", "10", "15", ""},
        {"10", "10", "10", ""},
    };
    for (const SizeCase& row : cases) {
        PaperArgument paper;
        const std::optional<UsageError> error = ParsePaperArgument("--paper", row.typed, paper);
        ASSERT_FALSE(error.has_value()) << row.typed << ": " << error->reason;
        EXPECT_EQ(paper.sides.h, row.h) << row.typed;
        EXPECT_EQ(paper.sides.v, row.v) << row.typed;
        EXPECT_EQ(paper.presetName, row.preset) << row.typed;
    }
}

TEST(PaperArgumentTest, EveryPresetByItsName)
{
    for (const PaperPreset& preset : PaperPresets()) {
        PaperArgument paper;
        ASSERT_FALSE(ParsePaperArgument("--sheet", preset.name, paper).has_value()) << preset.name;
        EXPECT_EQ(paper.presetName, preset.name);
        EXPECT_EQ(paper.sides.h, PaperSideText(preset.widthCm)) << preset.name;
        EXPECT_EQ(paper.sides.v, PaperSideText(preset.heightCm)) << preset.name;
    }
}

TEST(PaperArgumentTest, WrongSizesNameTheOptionAndWhatWasTyped)
{
    struct ErrorCase {
        const char* typed;
        const char* reasonPart;
    };
    // The reason depends on the form of the text, unit included: 10x15x2 is answered with the HxV
    // form, while 4x6x8in is refused as an unknown paper name.
    const ErrorCase cases[] = {
        {"pass-30x40", "unbekannter Papiername: pass-30x40"},
        {"A7", "unbekannter Papiername: A7"},
        {"10x15x2", "HxV"},
        {"axbmm", "(axbmm)"},
        {"4x6x8in", "unbekannter Papiername"},
    };
    for (const ErrorCase& row : cases) {
        PaperArgument paper;
        const std::optional<UsageError> error = ParsePaperArgument("--sheet", row.typed, paper);
        ASSERT_TRUE(error.has_value()) << row.typed;
        EXPECT_EQ(error->subject, "--sheet") << row.typed;
        EXPECT_NE(error->reason.find(row.reasonPart), std::string::npos) << row.typed << ": " << error->reason;
    }
}

}  // namespace
}  // namespace pixmetra::test
