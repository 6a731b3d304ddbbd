/*
 * Reads a typed number by its rule in two stages, parsing by kind and then checking the range, and
 * builds the prompt that refuses it. Both kinds end up as a double, so one range check serves
 * them.
 */
#include "calculator/InputRules.h"

#include "calculator/NumberText.h"
#include "calculator/Texts.h"

namespace pixmetra {
namespace {

std::string Fill(std::string text, const std::string& first, const std::string& second)
{
    // Both markers must be in the text, since replace throws when find returns npos.
    text.replace(text.find("%1"), 2, first);
    text.replace(text.find("%2"), 2, second);
    return text;
}

}  // namespace

RuleRead ReadByRule(std::string_view text, const InputRule& rule)
{
    RuleRead read;
    if (rule.real) {
        const ParsedReal parsed = ParseRealField(text);
        if (!parsed.ok) {
            read.prompt = kPromptReal;
            return read;
        }
        read.value = parsed.value;
    } else {
        const ParsedInteger parsed = ParseIntegerField(text);
        if (!parsed.ok) {
            read.prompt = kPromptInteger;
            return read;
        }
        read.value = parsed.value;
    }
    // Set before the range check, so 1200 dpi comes back parsed but not ok.
    read.parsed = true;
    // Written as a negated test so that NaN is refused too.
    if (!(read.value >= rule.minValue && read.value <= rule.maxValue)) {
        read.prompt = RangePrompt(rule);
        return read;
    }
    read.ok = true;
    return read;
}

std::string IntegerRangePrompt(int minValue, int maxValue)
{
    return Fill(kPromptIntegerRange, FormatInteger(minValue), FormatInteger(maxValue));
}

std::string RangePrompt(const InputRule& rule)
{
    if (!rule.real)
        return IntegerRangePrompt(int(rule.minValue), int(rule.maxValue));
    return Fill(kPromptRealRange, FormatGeneral15(rule.minValue), FormatGeneral15(rule.maxValue));
}

}  // namespace pixmetra
