/*
 * Turns argv into Arguments in two steps. ParseArguments walks the words from left to right, lets
 * the table row of each option read its value and stops at the first error; CheckCombination then
 * judges the options as a whole. The set of given main names is passed along because the defaults
 * in Arguments cannot show whether an option was typed. WantsJson scans the words on its own, so
 * its answer does not depend on whether the parsing succeeds.
 */
#include "tools/pixmetra-calc/Options.h"

#include "calculator/CalculatorRecord.h"
#include "calculator/InputRules.h"
#include "calculator/NumberText.h"
#include "calculator/PaperPresets.h"
#include "calculator/Texts.h"
#include "form/Modes.h"
#include "tools/pixmetra-calc/OptionTable.h"

#include <algorithm>
#include <set>

namespace pixmetra::cli {

namespace {

// The first option given that belongs to use, refused for reason.
std::optional<UsageError> RefuseAny(const std::set<std::string>& given, unsigned use, const std::string& reason)
{
    if (const OptionRow* row = FirstGivenWith(CalcOptions(), use, given))
        return UsageError{row->name, reason};
    return std::nullopt;
}

// Options that make no sense together, once all are read. --variable puts
// in the one mode it belongs to.
std::optional<UsageError> CheckCombination(Arguments& args, const std::set<std::string>& given)
{
    // Help and version go ahead of the combination rules, but an error in reading a single option
    // has already been returned by then.
    if (args.help || args.version)
        return std::nullopt;
    if (given.count("--no-header") != 0 && args.output != OutputFormat::Csv)
        return UsageError{"--no-header", "gilt nur mit --csv"};
    if (args.listPapers)
        return std::nullopt;
    if (args.files.empty()) {
        if (std::optional<UsageError> error = RefuseAny(given, kUseFiles, "keine Bilddatei angegeben"))
            return error;
    }
    if (args.check || args.summary) {
        const char* self = args.check ? "--check" : "--summary";
        if (args.check && args.summary)
            return UsageError{"--summary", "passt nicht zu --check"};
        // Both flags together have been refused above, so self names the one that was given.
        if (std::optional<UsageError> error = RefuseAny(given, kUseCalculation, std::string("passt nicht zu ") + self))
            return error;
        // Checked by hand because --summary does take --paper, so the table cannot mark it as
        // unfit for both.
        if (args.check && given.count("--paper") != 0)
            return UsageError{"--paper", "passt nicht zu --check, das jedes Papier selbst wählt (--papers)"};
        if (args.files.empty())
            return UsageError{self, "keine Bilddatei angegeben"};
        return std::nullopt;
    }
    if (std::optional<UsageError> error = RefuseAny(given, kUseCheck, "gilt nur mit --check oder --summary"))
        return error;
    if (args.variableShortCm) {
        // A missing mode is fine here, as it is filled in below; a mode that was typed has to be
        // the matching one.
        if (args.mode && ModeFromText(*args.mode) != CalcMode::PaperAndPixels)
            return UsageError{"--variable", std::string("gilt nur für ") + kModePaperAndPixels};
        if (given.count("--paper") != 0)
            return UsageError{"--variable", "passt nicht zu --paper: es bestimmt das Papier je Bild"};
        // Has to happen before the test for a missing mode, which would otherwise refuse
        // --variable without --mode.
        args.mode = kModePaperAndPixels;
    }
    if (!args.mode) {
        if (args.files.empty())
            return UsageError{"--mode", "die Option fehlt"};
        // Files without a mode are the facts output, where the values of a calculation would have
        // no effect.
        return RefuseAny(given, kUseMode, "gilt nur mit --mode, --check oder --summary");
    }
    if (given.count("--trim") != 0 && !args.paper && !args.variableShortCm)
        return UsageError{"--trim", "gilt nur mit --paper oder --variable"};
    // With files, each picture supplies the pixels, so typed ones would compete with them.
    if (!args.files.empty()) {
        if (args.pixels)
            return UsageError{"--pixels", "die Pixel kommen aus den Bilddateien"};
        if (ModeFromText(*args.mode) == CalcMode::DpiAndPaper)
            return UsageError{"--mode", std::string(kModeDpiAndPaper) + " braucht keine Bilddatei"};
    }
    return std::nullopt;
}

}  // namespace

bool WantsJson(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Words after the separator are file names, as in ParseArguments.
        if (arg == "--")
            break;
        if (arg == "--json")
            return true;
    }
    return false;
}

std::optional<UsageError> ParseArguments(int argc, char** argv, Arguments& args)
{
    std::set<std::string> given;
    bool filesOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // An empty word and a lone "-" count as files too.
        if (filesOnly || option.empty() || option[0] != '-' || option == "-") {
            args.files.push_back(option);
            continue;
        }
        if (option == "--") {
            filesOnly = true;
            continue;
        }
        std::optional<std::string> value;
        // "--pixels=3000x2000" is split at the first equals sign, so the value may hold more of
        // them. "--mode=" gives an empty value, not a missing one. A word with a single dash is
        // not split.
        if (const std::size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = option.substr(eq + 1);
            option.erase(eq);
        }
        const OptionRow* row = FindOption(CalcOptions(), option);
        if (row == nullptr)
            return UsageError{option, "unbekannte Option"};
        // Inserting the main name makes "-r" and "--recursive" count as the same option.
        if (!given.insert(row->name).second)
            return UsageError{option, "die Option ist zweimal angegeben"};
        if (row->value == nullptr) {
            if (value)
                return UsageError{option, "die Option nimmt keinen Wert"};
            if (std::optional<UsageError> error = row->parse(option, "", args))
                return error;
            continue;
        }
        if (!value) {
            if (i + 1 >= argc)
                return UsageError{option, "der Option fehlt ihr Wert"};
            // Takes the next word as it stands, even one that begins with a dash, and moves i past
            // it.
            value = argv[++i];
        }
        // Options with a value have no alias in the table, so the key is also the main name.
        args.typed[option] = *value;
        if (std::optional<UsageError> error = row->parse(option, *value, args))
            return error;
    }
    return CheckCombination(args, given);
}

std::string DecimalPointHint(const std::string& typed)
{
    if (typed.find(',') == std::string::npos)
        return {};
    std::string pointed = typed;
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    return "mit Dezimalpunkt schreiben: " + pointed;
}

}  // namespace pixmetra::cli
