// The options of pixmetra-calc as one table: each option's names, its
// value, its German help and how it is read, and which options it does not
// go with. The parser, --help and the combination check read it; the man
// page is held against --help by a test.
#pragma once

#include "tools/pixmetra-calc/Options.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pixmetra::cli {

// What an option belongs to, for the options that do not go together.
enum OptionUse : unsigned {
    kUseNone = 0,
    kUseFiles = 1u << 0,        // reads picture files: nothing without one
    kUseCalculation = 1u << 1,  // one calculation's values, which --check and --summary choose themselves
    kUseCheck = 1u << 2,        // only with --check or --summary
    kUseMode = 1u << 3,         // a value of the calculation, which needs --mode (or --check, --summary)
};

struct OptionRow {
    const char* name;   // as messages name it and as it counts once
    const char* alias;  // a second spelling, or nullptr
    const char* value;  // the value's name in the help, or nullptr when it takes none
    // The help after the option's column, continuation lines indented;
    // helpText() when the text is built from other tables.
    const char* help;
    std::string (*helpText)();
    // Reads the value (empty for an option without one) into the arguments.
    std::optional<UsageError> (*parse)(const std::string& option, const std::string& value, Arguments& args);
    unsigned uses;
};

// In the order --help lists them.
const std::vector<OptionRow>& CalcOptions();

// The row of a name or alias as typed, or nullptr.
const OptionRow* FindOption(const std::vector<OptionRow>& table, const std::string& name);

// "  --mode MODUS            help...": the help's lines of one option.
std::string OptionHelp(const OptionRow& row);
// The same for a label ("--pdf DATEI") and its help.
std::string HelpEntry(std::string label, const std::string& help);

// The first option of the table with this use that was given, or nullptr.
const OptionRow* FirstGivenWith(const std::vector<OptionRow>& table, unsigned use, const std::set<std::string>& given);

}  // namespace pixmetra::cli
