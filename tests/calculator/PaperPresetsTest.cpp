#include "calculator/PaperPresets.h"

#include "calculator/NumberText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pixmetra::test {
namespace {

struct PresetCase {
    const char* name;
    double width;
    double height;
};

TEST(PaperPresetsTest, HoldsTheStandardSizesUpright)
{
    const PresetCase cases[] = {
        {"A6", 10.5, 14.8}, {"A5", 14.8, 21.0}, {"A4", 21.0, 29.7}, {"A3", 29.7, 42.0},       {"A2", 42.0, 59.4},
        {"9x13", 9, 13},    {"10x15", 10, 15},  {"13x18", 13, 18},  {"15x20", 15, 20},        {"20x30", 20, 30},
        {"30x40", 30, 40},  {"30x45", 30, 45},  {"40x60", 40, 60},  {"Letter", 21.59, 27.94},
    };
    EXPECT_EQ(PaperPresets().size(), std::size(cases));
    for (const PresetCase& c : cases) {
        const PaperPreset* preset = FindPaperPreset(c.name);
        ASSERT_NE(preset, nullptr) << c.name;
        EXPECT_EQ(preset->widthCm, c.width) << c.name;
        EXPECT_EQ(preset->heightCm, c.height) << c.name;
    }
}

TEST(PaperPresetsTest, TextsReadAsTheirNumbersAndTheListGrows)
{
    std::set<std::string> names;
    double area = 0.0;
    for (const PaperPreset& preset : PaperPresets()) {
        EXPECT_TRUE(names.insert(preset.name).second) << preset.name;
        const ParsedReal width = ParseRealField(preset.widthText);
        const ParsedReal height = ParseRealField(preset.heightText);
        ASSERT_TRUE(width.ok && height.ok) << preset.name;
        EXPECT_EQ(width.value, preset.widthCm) << preset.name;
        EXPECT_EQ(height.value, preset.heightCm) << preset.name;
        EXPECT_LT(preset.widthCm, preset.heightCm) << preset.name;
        EXPECT_GT(preset.widthCm * preset.heightCm, area) << preset.name;
        area = preset.widthCm * preset.heightCm;
    }
}

TEST(PaperPresetsTest, NamesIgnoreCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a4", "A4"},       {"A4", "A4"}, {"letter", "Letter"}, {"US-Letter", "Letter"}, {"us letter", "Letter"},
        {"10X15", "10x15"}, {"a2", "A2"},
    };
    for (const auto& [typed, name] : cases) {
        const PaperPreset* preset = FindPaperPreset(typed);
        ASSERT_NE(preset, nullptr) << typed;
        EXPECT_STREQ(preset->name, name) << typed;
    }
    for (const char* unknown : {"", "A1", "A7", "10x16", "Legal", " A4", "A4 "})
        EXPECT_EQ(FindPaperPreset(unknown), nullptr) << unknown;
}

}  // namespace
}  // namespace pixmetra::test
