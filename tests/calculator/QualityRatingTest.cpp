/*
 * Pins the way from a resolution in dpi to a rating, and from the rating to its German text and
 * its script code. The first test runs RateResolution and PrintQualityText together around the
 * thresholds; the second feeds the ratings in directly.
 */
#include "calculator/QualityRating.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace pixmetra::test {
namespace {

TEST(QualityRatingTest, ThresholdsBelongToTheBetterRating)
{
    // Values on both sides of 300, 200 and 150: 300 is still sehr gut, 299 only gut. Negative
    // numbers end in the lowest rating.
    const std::pair<int, const char*> cases[] = {
        {INT_MAX, "sehr gut"}, {1000, "sehr gut"},   {300, "sehr gut"},    {299, "gut"},
        {200, "gut"},          {199, "ausreichend"}, {150, "ausreichend"}, {149, "schwach"},
        {0, "schwach"},        {-5, "schwach"},      {INT_MIN, "schwach"},
    };
    for (const auto& [dpi, text] : cases)
        EXPECT_STREQ(PrintQualityText(RateResolution(dpi)), text) << dpi;
}

TEST(QualityRatingTest, EachRatingHasItsCodeForScripts)
{
    struct Case {
        PrintQuality quality;
        const char* text;
        const char* code;
    };
    const Case cases[] = {
        {PrintQuality::VeryGood, "sehr gut", "very_good"},
        {PrintQuality::Good, "gut", "good"},
        {PrintQuality::Sufficient, "ausreichend", "sufficient"},
        {PrintQuality::Weak, "schwach", "poor"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(PrintQualityText(c.quality), c.text);
        EXPECT_STREQ(PrintQualityCode(c.quality), c.code);
    }
}

}  // namespace
}  // namespace pixmetra::test
