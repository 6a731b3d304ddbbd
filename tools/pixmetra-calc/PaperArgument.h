// The papers the command line names: a preset ("foto-10x15", "A4"), a size
// in centimetres as the form takes it ("21x29.7"), or a size with its unit
// ("8x10in", "100x150mm", "21x29.7cm").
#pragma once

#include "calculator/PaperPresets.h"
#include "tools/pixmetra-calc/Options.h"

#include <optional>
#include <string>
#include <vector>

namespace pixmetra::cli {

struct PaperArgument {
    Pair sides;              // the two sides as the paper fields take them
    std::string presetName;  // when it named a preset
};

// The usage error names option; value as typed.
std::optional<UsageError> ParsePaperArgument(const std::string& option, const std::string& value, PaperArgument& paper);

// --variable: a length in cm ("10.2"), with a unit, or a preset whose short side it takes.
std::optional<UsageError> ParseShortSide(const std::string& option, const std::string& value, double& cm);

// --papers: names separated by commas, each a preset.
std::optional<UsageError> ParsePaperList(const std::string& option, const std::string& value,
                                         std::vector<const PaperPreset*>& papers);

// "HxV": the two texts around the one x, each as typed; a text without an x
// stands for both.
std::optional<Pair> SplitPair(const std::string& text);

}  // namespace pixmetra::cli
