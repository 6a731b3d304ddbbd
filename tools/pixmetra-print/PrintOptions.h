// The options pixmetra-print adds to those of pixmetra-calc. They are taken
// out of the command line first; what is left goes to pixmetra-calc's own
// parser.
#pragma once

#include "print/PrintSettings.h"
#include "tools/pixmetra-calc/Options.h"

#include <optional>
#include <string>
#include <vector>

namespace pixmetra::cli {

inline constexpr const char* kPrintProgram = "pixmetra-print";
// Wider than this, a gap or a margin of a sheet is a typing error.
inline constexpr double kMostSpacingMm = 100.0;
inline constexpr int kLowestLabDpi = 72;
inline constexpr int kHighestLabDpi = 1200;

struct PrintArguments {
    std::optional<std::string> pdf;
    std::optional<std::string> printer;
    PrintSettings settings;
    // Several prints at once: onto sheets of a page, or as files for a lab.
    std::optional<PageSizeCm> sheet;
    std::optional<std::string> exportFolder;
    std::optional<std::string> order;
    std::optional<int> copies;
    std::optional<double> gapMm;
    std::optional<double> marginMm;
    bool overwrite = false;
    bool modeGiven = false;

    bool Several() const { return sheet || exportFolder || order; }
    std::vector<char*> rest;  // the program name first, then the calculator's options and the picture
};

// The options pixmetra-print adds, as one table: the name, the value's name
// and German help in --help, and how the value is read.
struct PrintOptionRow {
    const char* name;
    const char* value;  // nullptr for a switch without a value
    const char* help;   // continuation lines indented
    std::optional<UsageError> (*parse)(const std::string& option, const std::string& value, PrintArguments& print);
};

// In the order --help lists them.
const std::vector<PrintOptionRow>& PrintOptions();

std::optional<UsageError> TakePrintOptions(int argc, char** argv, PrintArguments& print);

// After pixmetra-calc's parser: what does not fit printing one picture.
std::optional<UsageError> CheckPrintCombination(const Arguments& args, const PrintArguments& print);

}  // namespace pixmetra::cli
