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

struct PrintArguments {
    std::optional<std::string> pdf;
    std::optional<std::string> printer;
    PrintSettings settings;
    std::vector<char*> rest;  // the program name first, then the calculator's options and the picture
};

// The options pixmetra-print adds, as one table: the name, the value's name
// and German help in --help, and how the value is read.
struct PrintOptionRow {
    const char* name;
    const char* value;
    const char* help;  // continuation lines indented
    std::optional<UsageError> (*parse)(const std::string& option, const std::string& value, PrintArguments& print);
};

// In the order --help lists them.
const std::vector<PrintOptionRow>& PrintOptions();

std::optional<UsageError> TakePrintOptions(int argc, char** argv, PrintArguments& print);

// After pixmetra-calc's parser: what does not fit printing one picture.
std::optional<UsageError> CheckPrintCombination(const Arguments& args, const PrintArguments& print);

}  // namespace pixmetra::cli
