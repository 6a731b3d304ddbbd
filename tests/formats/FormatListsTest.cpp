// Every list of formats a user reads, as the sources and the built tools
// hold it, against the format table: the desktop entry's MimeType, the man
// pages, the help book's pages and both tools' --help.
#include "picture/formats/FormatLists.h"

#include "picture/formats/FormatTable.h"
#include "tests/support/CommandRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = PIXMETRA_SOURCE_DIR;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Collapsed(const std::string& text)
{
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// The words a man page shows: font changes and escapes removed.
std::string ManText(const std::string& page)
{
    std::string text = std::regex_replace(page, std::regex("\\\\f[BIRP]|\\\\&"), "");
    text = std::regex_replace(text, std::regex("\\\\-"), "-");
    return Collapsed(text);
}

// The words an HTML page shows, tags removed.
std::string HtmlText(const std::string& page)
{
    std::string text = std::regex_replace(page, std::regex("<[^>]*>"), " ");
    text = std::regex_replace(text, std::regex("&nbsp;"), " ");
    return Collapsed(text);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct ListCheck {
    int formatLists = 0;  // lists of formats found, each the table's
    std::vector<std::string> faults;
};

// A list of formats starts with the table's first two names; a list of a
// row's endings with its first two, upper case ("DNG, NEF"). Each must go on
// as the table does, so that a list missing or adding a format is caught.
ListCheck CheckLists(const std::string& text, const std::string& names = FormatNamesText())
{
    ListCheck check;
    const std::vector<PictureFormat>& table = FormatTable();
    const std::string start = std::string(table[0].listedAs) + ", " + table[1].listedAs;
    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
        if (text.compare(at, names.size(), names) == 0)
            ++check.formatLists;
        else
            check.faults.push_back(text.substr(at, names.size() + 20));
    }
    for (const PictureFormat& row : table) {
        if (row.endings.size() < 2)
            continue;
        std::string endings;
        for (const std::string& e : row.endings)
            endings += (endings.empty() ? "" : ", ") + Upper(e);
        const std::string first = Upper(row.endings[0]) + ", " + Upper(row.endings[1]);
        for (std::size_t at = text.find(first); at != std::string::npos; at = text.find(first, at + 1)) {
            if (text.compare(at, endings.size(), endings) != 0)
                check.faults.push_back(text.substr(at, endings.size() + 20));
        }
    }
    return check;
}

// The table's list as the English man pages write it.
std::string EnglishNamesText()
{
    std::string names = FormatNamesText();
    names = std::regex_replace(names, std::regex(" oder "), " or ");
    return std::regex_replace(names, std::regex("Kamera-RAW"), "camera RAW");
}

std::string FaultText(const ListCheck& check, const std::string& names = FormatNamesText())
{
    std::string text;
    for (const std::string& fault : check.faults)
        text += "\n  \"" + fault + "...\" is not \"" + names + "\" or a row's endings";
    return text;
}

TEST(FormatLists, DesktopEntryOpensExactlyTheTablesTypes)
{
    const std::string entry = ReadText(kSource / "packaging" / "pixmetra.desktop.in");
    const std::smatch found = [&] {
        std::smatch m;
        std::regex_search(entry, m, std::regex("\nMimeType=([^\n]*)\n"));
        return m;
    }();
    ASSERT_FALSE(found.empty()) << "no MimeType line";
    std::string expected;
    for (const std::string& type : PictureMimeTypes())
        expected += type + ";";
    EXPECT_EQ(found[1].str(), expected);
}

// The pages that name the formats; every other page is searched too, and
// any list of formats there must be the table's.
struct DocumentCase {
    const char* file;  // found anywhere below the folder
    const char* folder;
    bool html;
};

std::ostream& operator<<(std::ostream& out, const DocumentCase& c)
{
    return out << c.folder << "/" << c.file;
}

class Documents : public testing::TestWithParam<DocumentCase> {};

TEST_P(Documents, NameExactlyTheTablesFormats)
{
    const DocumentCase& c = GetParam();
    bool seen = false;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(kSource / c.folder)) {
        const std::string extension = file.path().extension().string();
        if (!file.is_regular_file() || extension != (c.html ? ".html" : ".1"))
            continue;
        const std::string page = ReadText(file.path());
        const bool english = file.path().parent_path().filename() == "en";
        const std::string names = english ? EnglishNamesText() : FormatNamesText();
        const ListCheck check = CheckLists(c.html ? HtmlText(page) : ManText(page), names);
        EXPECT_TRUE(check.faults.empty()) << file.path() << FaultText(check, names);
        if (file.path().filename() == c.file) {
            seen = true;
            EXPECT_GE(check.formatLists, 1) << file.path() << " names no list of formats";
        }
    }
    EXPECT_TRUE(seen) << c.file << " not found below " << c.folder;
}

INSTANTIATE_TEST_SUITE_P(Pages, Documents,
                         testing::Values(DocumentCase{"pixmetra-calc.1", "packaging/man", false},
                                         DocumentCase{"pixmetra-print.1", "packaging/man", false},
                                         DocumentCase{"index.html", "res/help", true},
                                         DocumentCase{"druckpruefung.html", "res/help", true}),
                         [](const testing::TestParamInfo<DocumentCase>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

// pixmetra-print comes with the window's libraries only.
const std::vector<const char*> kTools = {
    PIXMETRA_CALC_PATH,
#ifdef PIXMETRA_PRINT_PATH
    PIXMETRA_PRINT_PATH,
#endif
};

class ToolHelp : public testing::TestWithParam<const char*> {};

TEST_P(ToolHelp, NamesExactlyTheTablesFormats)
{
    const CommandRun run = RunCommand(GetParam(), {"--help"});
    ASSERT_EQ(run.status, 0) << run.err;
    const ListCheck check = CheckLists(Collapsed(run.out));
    EXPECT_TRUE(check.faults.empty()) << FaultText(check);
    EXPECT_GE(check.formatLists, 1) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolHelp, testing::ValuesIn(kTools),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = fs::path(info.param).filename().string();
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace pixmetra::test
