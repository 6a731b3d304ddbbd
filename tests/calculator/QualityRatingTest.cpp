#include "calculator/QualityRating.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace pixmetra::test {
namespace {

TEST(QualityRatingTest, ThresholdsBelongToTheBetterRating)
{
    const std::pair<int, const char*> cases[] = {
        {INT_MAX, "sehr gut"}, {1000, "sehr gut"},   {300, "sehr gut"},    {299, "gut"},
        {200, "gut"},          {199, "ausreichend"}, {150, "ausreichend"}, {149, "schwach"},
        {0, "schwach"},        {-5, "schwach"},      {INT_MIN, "schwach"},
    };
    for (const auto& [dpi, text] : cases)
        EXPECT_STREQ(PrintQualityText(RateResolution(dpi)), text) << dpi;
}

}  // namespace
}  // namespace pixmetra::test
