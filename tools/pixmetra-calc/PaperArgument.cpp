/*
 * Reads the paper options: a preset name, a size with a unit, or bare centimetres.
 * ParsePaperArgument tries them in that order and hands the sides on as text, so its success does
 * not yet mean that they are numbers or in range. ParseShortSide builds on it, reads the numbers
 * and checks the range, while ParsePaperList takes preset names alone. An empty optional means
 * success. After an error the out parameter is not to be used, since cm or the list may already
 * have been written to.
 */
#include "tools/pixmetra-calc/PaperArgument.h"

#include "calculator/Conversions.h"
#include "calculator/InputRules.h"
#include "calculator/NumberText.h"
#include "calculator/Texts.h"

#include <algorithm>
#include <cctype>

namespace pixmetra::cli {

namespace {

constexpr double kMmPerCm = 10.0;

struct Unit {
    const char* suffix;
    double perUnitCm;  // 0: the text is kept as typed
};

// Centimetres stay as typed, so that the form's own rules read them.
constexpr Unit kUnits[] = {{"in", kCmPerInch}, {"mm", 1.0 / kMmPerCm}, {"cm", 0.0}};

std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values, which a plain char can have for bytes above
    // 127, hence the cast.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Letters other than the pair's x and an exponent's mark: meant as a name.
bool NamesAPaper(const std::string& value)
{
    // "A7" counts as a name for its A, while "2e1x30" has only e and x and goes on to be split as
    // a size.
    for (const char c : value) {
        if (std::isalpha(static_cast<unsigned char>(c)) && std::string("xXeEdD").find(c) == std::string::npos)
            return true;
    }
    return false;
}

// The range prompt of the paper fields.
std::string PaperRangePrompt()
{
    return RangePrompt(kPaperRule);
}

UsageError NotANumber(const std::string& option, const std::string& value)
{
    return UsageError{option, std::string(kPromptReal) + " (" + value + ")", DecimalPointHint(value)};
}

// One side with a unit other than cm, converted to the centimetres the field takes.
std::optional<std::string> ConvertedSide(const std::string& text, const Unit& unit)
{
    const ParsedReal side = ParseRealField(text);
    if (!side.ok)
        return std::nullopt;
    // Exact comparison works because the table holds the same constant expression. Dividing rounds
    // once, whereas 0.1 is itself inexact: 3 / 10 is the double 0.3, but 3 * 0.1 is not.
    if (unit.perUnitCm == 1.0 / kMmPerCm)
        return FormatGeneral15(side.value / kMmPerCm);
    return FormatGeneral15(side.value * unit.perUnitCm);
}

}  // namespace

std::optional<Pair> SplitPair(const std::string& text)
{
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return Pair{text, text};
    // "1x2x3" gives no pair. "x15" does give one, with an empty first side that is left for the
    // number reading to judge.
    if (text.find_first_of("xX", x + 1) != std::string::npos)
        return std::nullopt;
    return Pair{text.substr(0, x), text.substr(x + 1)};
}

std::optional<UsageError> ParsePaperArgument(const std::string& option, const std::string& value, PaperArgument& paper)
{
    // Must come first: a preset name such as "foto-10x15" has letters and an x of its own and
    // would be refused further down.
    if (const PaperPreset* preset = FindPaperPreset(value)) {
        paper = {{PaperSideText(preset->widthCm), PaperSideText(preset->heightCm)}, preset->name};
        return std::nullopt;
    }
    const std::string lower = Lower(value);
    for (const Unit& unit : kUnits) {
        const std::string suffix = unit.suffix;
        // A bare "cm" is no size; skipping it also keeps the subtraction from wrapping below zero.
        // It then ends as an unknown paper name.
        if (lower.size() <= suffix.size() || lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // Cut from value, not lower, so the sides stay as typed. The one unit holds for both sides
        // of "8x10in".
        const std::optional<Pair> pair = SplitPair(value.substr(0, value.size() - suffix.size()));
        if (!pair)
            break;
        if (unit.perUnitCm == 0.0) {
            paper = {*pair, ""};
            return std::nullopt;
        }
        const std::optional<std::string> h = ConvertedSide(pair->h, unit);
        const std::optional<std::string> v = ConvertedSide(pair->v, unit);
        if (!h || !v)
            return NotANumber(option, value);
        paper = {{*h, *v}, ""};
        return std::nullopt;
    }
    // Only after the unit loop, because the letters of "mm" or "in" would make a valid size look
    // like a name.
    if (NamesAPaper(value))
        return UsageError{option, "unbekannter Papiername: " + value + " (die Namen zeigt --list-papers)"};
    const std::optional<Pair> pair = SplitPair(value);
    if (!pair)
        return UsageError{option, "der Wert muss die Form HxV oder eine Zahl für beide haben: " + value};
    paper = {*pair, ""};
    return std::nullopt;
}

std::optional<UsageError> ParseShortSide(const std::string& option, const std::string& value, double& cm)
{
    PaperArgument paper;
    // An x is allowed only inside a preset's name; "10x15" typed as a size is refused.
    if (value.find_first_of("xX") == std::string::npos || FindPaperPreset(value) != nullptr) {
        if (std::optional<UsageError> error = ParsePaperArgument(option, value, paper))
            return error;
    } else {
        return UsageError{option, "nimmt eine Seite oder einen Papiernamen, nicht zwei Seiten: " + value};
    }
    const ParsedReal h = ParseRealField(paper.sides.h);
    const ParsedReal v = ParseRealField(paper.sides.v);
    if (!h.ok || !v.ok)
        return NotANumber(option, value);
    // A single length fills both sides, so "10.2" gives 10.2, and a 10 by 15 preset gives 10.
    cm = std::min(h.value, v.value);
    // Written as a negation so that a NaN fails too; kMaxPaperCm itself is still allowed.
    if (!(cm > 0.0) || cm > kMaxPaperCm)
        return UsageError{option, PaperRangePrompt() + " (" + value + ")"};
    return std::nullopt;
}

std::optional<UsageError> ParsePaperList(const std::string& option, const std::string& value,
                                         std::vector<const PaperPreset*>& papers)
{
    std::size_t start = 0;
    // With <=, the empty name after a trailing comma, or an empty value, is looked up as well. For
    // "A4,A5" start runs 0, 3, 6 and the loop ends past size 5.
    while (start <= value.size()) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        const std::string name = value.substr(start, comma - start);
        const PaperPreset* preset = FindPaperPreset(name);
        if (preset == nullptr)
            return UsageError{option, "unbekannter Papiername: " + name + " (die Namen zeigt --list-papers)"};
        // Compares the preset found, not the text: a paper named twice stays once, at its first
        // place.
        if (std::find(papers.begin(), papers.end(), preset) == papers.end())
            papers.push_back(preset);
        start = comma + 1;
    }
    return std::nullopt;
}

}  // namespace pixmetra::cli
