// What pixmetra is asked for on its command line: its help, its version, or
// the picture to start with. Plain C++, so that --help and --version answer
// before there is a display.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pixmetra {

struct CommandLine {
    bool help = false;
    bool version = false;
    std::vector<std::string> files;  // in the order given
    std::string error;               // "pixmetra: OPTION: reason", empty when fine
};

// args without the program name. Options: -h/--help, --version, -- (what
// follows are files); anything else starting with "-" is refused. One
// picture opens in the form, several (or a folder) in a print check.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// args without the options every Qt program takes (-platform NAME,
// -reverse, ...), which Qt removes from the command line once it runs.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& args);

// Prints the help, the version or the error (with the usage) and gives the
// exit status; nothing when the window is to open.
std::optional<int> AnswerWithoutWindow(const CommandLine& line, const char* version);

extern const char* const kProgramUsage;
extern const char* const kProgramHelp;

}  // namespace pixmetra
