/*
 * Sorts the program's arguments into files, options and errors, and answers the calls that need no
 * window. WithoutQtOptions has to run before ParseCommandLine, because the parser knows none of
 * Qt's options and would refuse them. The parser reports a wrong call as text in the CommandLine
 * it returns; AnswerWithoutWindow then turns that value into output and an exit status, or into
 * nothing when the window is to open.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <set>

namespace pixmetra {

// The same two lines open kProgramHelp, so a change to the call syntax has to be made in both
// texts.
const char* const kProgramUsage = "Aufruf: pixmetra [--] [BILD...|ORDNER]\n"
                                  "       pixmetra -h|--help|--version\n";

const char* const kProgramHelp = "Aufruf: pixmetra [--] [BILD...|ORDNER]\n"
                                 "       pixmetra -h|--help|--version\n"
                                 "\n"
                                 "Pixmetra plant Fotoabzüge: für jede Seite eines Bildes verbindet es die Pixel,\n"
                                 "die Auflösung in dpi und die Papiergrösse in cm, passt ein Bild mit weissem\n"
                                 "Rand oder beschnitten aufs Papier und zeigt Papier, Bild und Schnittlinien in\n"
                                 "einer Vorschau.\n"
                                 "\n"
                                 "Mit BILD öffnet sich das Fenster im Modus \"Papiergrösse und Pixel\" mit\n"
                                 "diesem Bild gewählt, wie \"OK\" und \"Bild wählen\" es täten: die Pixel des\n"
                                 "Bildes stehen in den Eingaben, das Bild in der Vorschau. Mehrere Bilder oder\n"
                                 "ein ORDNER öffnen daneben das Fenster \"Druckprüfung\": je Bild eine Zeile mit\n"
                                 "seinen Pixeln, dem grössten Papier ab einer Mindestauflösung und für ein\n"
                                 "gewähltes Papier Auflösung, Bewertung und Rand oder Beschnitt.\n"
                                 "\n"
                                 "Optionen:\n"
                                 "  -h, --help   diese Hilfe anzeigen\n"
                                 "  --version    die Version anzeigen\n"
                                 "  --           beendet die Optionen; was folgt, ist ein BILD\n"
                                 "\n"
                                 "Rückgabewerte: 0 das Fenster wurde geschlossen, oder --help oder --version;\n"
                                 "2 falscher Aufruf. Jede Meldung beginnt mit \"pixmetra: \".\n";

namespace {

// The options of QGuiApplication, QApplication and the xcb platform, with
// one dash or two; those of the first list take a value.
const std::set<std::string>& QtOptionsWithValue()
{
    static const std::set<std::string> options = {
        "platform",
        "platformpluginpath",
        "platformtheme",
        "plugin",
        "qmljsdebugger",
        "qwindowgeometry",
        "qwindowicon",
        "qwindowtitle",
        "session",
        "display",
        "geometry",
        "name",
        "title",
        "visual",
        "style",
        "stylesheet",
        "fn",
        "font",
        "bg",
        "background",
        "fg",
        "foreground",
        "btn",
        "button",
        "ncols",
        "cmap",
    };
    return options;
}

// These take no value, so WithoutQtOptions drops the argument alone and keeps the one after it.
const std::set<std::string>& QtFlags()
{
    static const std::set<std::string> flags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    return flags;
}

// Gives "platform" for both "-platform" and "--platform". An argument without a dash gives an
// empty name, which is in neither set, so a picture called "style" is kept as a file.
std::string QtOptionName(const std::string& arg)
{
    // Two dashes are tested first: the one-dash test matches them too and would leave "-platform"
    // as the name.
    if (arg.rfind("--", 0) == 0)
        return arg.substr(2);
    if (arg.rfind("-", 0) == 0)
        return arg.substr(1);
    return {};
}

}  // namespace

std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& args)
{
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The "--" is copied along with what follows it, so that ParseCommandLine still sees where
        // the options end and a file named "-style" is not dropped.
        if (args[i] == "--") {
            rest.insert(rest.end(), args.begin() + std::ptrdiff_t(i), args.end());
            break;
        }
        const std::string name = QtOptionName(args[i]);
        if (QtFlags().count(name) != 0)
            continue;
        if (QtOptionsWithValue().count(name) != 0) {
            // Steps over the value as well: "-platform xcb a.jpg" leaves "a.jpg". If the option
            // comes last, the loop simply ends.
            ++i;
            continue;
        }
        rest.push_back(args[i]);
    }
    return rest;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    std::set<std::string> given;
    bool filesOnly = false;
    for (const std::string& arg : args) {
        // A lone "-" and an empty argument count as files; after "--" everything does, even a
        // second "--".
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            line.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            filesOnly = true;
            continue;
        }
        // Options must match in full. The first wrong one ends the parsing, so files and flags
        // read before it stay in the result beside the error.
        if (arg != "-h" && arg != "--help" && arg != "--version") {
            line.error = "pixmetra: " + arg + ": unbekannte Option";
            return line;
        }
        // Both spellings of help are stored as "--help", so "-h --help" is refused as given twice,
        // with the message naming the later one as typed.
        if (!given.insert(arg == "-h" ? "--help" : arg).second) {
            line.error = "pixmetra: " + arg + ": die Option ist zweimal angegeben";
            return line;
        }
        (arg == "--version" ? line.version : line.help) = true;
    }
    return line;
}

// The error goes first, so "--help --foo" prints no help and gives 2. With both flags set, help
// wins over version. Errors go to stderr, the texts asked for to stdout.
std::optional<int> AnswerWithoutWindow(const CommandLine& line, const char* version)
{
    if (!line.error.empty()) {
        std::fprintf(stderr, "%s\n%s", line.error.c_str(), kProgramUsage);
        return 2;
    }
    if (line.help) {
        std::fputs(kProgramHelp, stdout);
        return 0;
    }
    if (line.version) {
        std::printf("pixmetra %s\n", version);
        return 0;
    }
    return std::nullopt;
}

}  // namespace pixmetra
