// The command line of pixmetra-calc: which options it takes, what each
// stands for on the form, and the usage errors that name their option.
#pragma once

#include "calculator/CalculatorRecord.h"
#include "calculator/InputLimits.h"
#include "calculator/PaperPresets.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pixmetra::cli {

inline constexpr const char* kProgram = "pixmetra-calc";

enum class OutputFormat { Rows, Csv, Json };

// One pair of form fields as typed: "3000x2000", or "300" for both.
struct Pair {
    std::string h = "0";
    std::string v = "0";
};

struct Arguments {
    std::optional<std::string> mode;  // the mode text of the form
    std::optional<Pair> pixels;
    std::optional<Pair> dpi;
    std::optional<Pair> paper;
    std::string paperName;  // the preset --paper named, if it named one
    int ccdType = kCcdNone;
    bool keepAspect = true;
    bool acceptBorders = true;
    bool maxSize = true;
    OutputFormat output = OutputFormat::Rows;
    bool help = false;
    bool version = false;
    bool listPapers = false;
    bool check = false;
    bool summary = false;         // one line per file
    bool recursive = false;       // -r: folders are walked
    bool skipUnreadable = false;  // unreadable files do not set the exit status
    bool noHeader = false;        // CSV without its header line
    int minDpi = kDefaultMinDpi;
    std::vector<const PaperPreset*> papers;    // --papers; empty for all
    double trimCm = 0.0;                       // --trim, off every side of the paper
    std::optional<double> variableShortCm;     // --variable: the short side of a variable-length print
    std::map<std::string, std::string> typed;  // each option's value as typed
    std::vector<std::string> files;

    // No mode, no check: what each picture can print.
    bool Facts() const { return !mode && !check && !summary && !files.empty(); }
};

// A call that cannot run: the option (or file) it concerns and why.
struct UsageError {
    std::string subject;  // "--dpi"; empty when the call as a whole is wrong
    std::string reason;
    std::string hint = {};  // a second line on how to write it right
};

// True when --json appears among the options, so that even the errors of
// reading the command line are written as JSON.
bool WantsJson(int argc, char** argv);

std::optional<UsageError> ParseArguments(int argc, char** argv, Arguments& args);

// "mit Dezimalpunkt schreiben: 21.0x29.7" for a typed "21,0x29,7"; empty
// when the value holds no comma.
std::string DecimalPointHint(const std::string& typed);

// The sensor's name on the command line: none, bayer or foveon.
const char* CcdName(int ccdType);

}  // namespace pixmetra::cli
