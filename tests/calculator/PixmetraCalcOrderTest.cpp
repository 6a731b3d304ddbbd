// pixmetra-calc for a print order: what files can print without a mode, one
// line per file, chosen papers, walked folders, skipped unreadable files,
// CSV without its header, JSON valid for any file name, the lab's trim, the
// variable-length print, sizes with units and the decimal comma's hint.
#include "tests/header/HeaderFixtures.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pixmetra::test {
namespace {

// The unnamed namespace keeps this helper apart from the one of the same name in the tests of
// single picture files, so both can be linked into one program.
CommandRun RunCalc(const std::vector<std::string>& args)
{
    return RunCommand(PIXMETRA_CALC_PATH, args);
}

// Python's json module reads every line of text as one value: the JSON is valid.
bool EveryLineIsJson(const std::string& text, const std::string& folder)
{
    const std::string path = folder + "/lines.json";
    // The temporary stream closes at the end of this statement, so the text is written before
    // Python opens the file. Binary mode keeps the bytes as the program sent them; bytes that are
    // not UTF-8 then make Python fail and the status non-zero.
    std::ofstream(path, std::ios::binary) << text;
    // With -c the path becomes sys.argv[1]. An empty text has no lines and passes, so the callers
    // compare the content as well.
    const CommandRun run = RunCommand("/usr/bin/python3", {"-c",
                                                           "import json, sys\n"
                                                           "for line in open(sys.argv[1], encoding='utf-8'):\n"
                                                           "    json.loads(line)\n",
                                                           path});
    std::remove(path.c_str());
    return run.status == 0;
}

// Adds subfolders to the temporary folder, for the test that walks a tree.
class CalcOrder : public TempFolderTest {
protected:
    void TearDown() override
    {
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it)
            rmdir(it->c_str());
        TempFolderTest::TearDown();
    }
    // Creates one level: mkdir makes no parents, so auftrag has to be requested before auftrag/b.
    // The path is returned by value, since a later push_back may move the strings held in
    // m_folders.
    std::string Folder(const std::string& name)
    {
        m_folders.push_back(m_dir + "/" + name);
        EXPECT_EQ(mkdir(m_folders.back().c_str(), 0755), 0);
        return m_folders.back();
    }
    // In order of creation, a parent before its child; the backward loop in TearDown depends on
    // that order.
    std::vector<std::string> m_folders;
};

TEST_F(CalcOrder, WithoutAModeEachFileTellsWhatItCanPrint)
{
    const std::string phone = Write("phone.jpg", Jpeg(4000, 3000, 6));
    const CommandRun run = RunCalc({phone});
    EXPECT_EQ(run.status, 0) << run.err;
    // Both units are cut after two decimals: 4000 / 300 * 2.54 = 33.866 prints as 33.86 cm, and
    // 4000 / 150 = 26.666 as 26.66 in.
    EXPECT_EQ(run.out, phone + ": JPEG, 3000 x 4000 px (hoch), EXIF-Ausrichtung 6\n"
                               "  gespeicherte Auflösung: keine\n"
                               "  bis 25.40 x 33.86 cm (10.00 x 13.33 in) bei 300 dpi (sehr gut)\n"
                               "  bis 38.10 x 50.80 cm (15.00 x 20.00 in) bei 200 dpi (gut)\n"
                               "  bis 50.80 x 67.73 cm (20.00 x 26.66 in) bei 150 dpi (ausreichend)\n");
    const CommandRun csv = RunCalc({"--csv", "--no-header", phone});
    // The two empty fields after the orientation 6 are the stored resolution. They stay empty
    // rather than 0 and keep the later columns in their places.
    EXPECT_EQ(csv.out, phone + ",JPEG,3000,4000,4000,3000,6,,,25.40,33.86,10.00,13.33,38.10,50.80,15.00,20.00,50.80,"
                               "67.73,20.00,26.66\n");
    const CommandRun json = RunCalc({"--json", phone});
    EXPECT_EQ(
        json.out.rfind(
            "{\"file\":\"" + phone +
                "\",\"mode\":\"facts\",\"mode_code\":\"facts\",\"format\":\"JPEG\","
                "\"pixels\":[3000,4000],\"stored_pixels\":[4000,3000],\"orientation\":6,"
                "\"stored_dpi\":null,\"prints\":[{\"dpi\":300,\"rating\":\"sehr gut\",\"rating_code\":\"very_good\","
                "\"cm\":[25.40,33.86],\"in\":[10.00,13.33]},",
            0),
        0u)
        << json.out;
    EXPECT_TRUE(EveryLineIsJson(json.out, m_dir));
    // Typed values need a mode.
    EXPECT_EQ(RunCalc({"--paper", "A4", phone}).status, 2);
}

// The resolution the file states, turned with the picture, in every output of the facts.
TEST_F(CalcOrder, TheFactsShowTheStoredResolution)
{
    struct Case {
        const char* name;
        Bytes bytes;
        const char* line;  // after "gespeicherte Auflösung: "
        const char* csv;   // stored_dpi_h,stored_dpi_v
        const char* json;  // stored_dpi
    };
    const std::vector<TiffEntry> turnedExif =
        Joined({{0x0112, 3, 6}}, ResolutionEntries(300, 200, 1, 2));  // 300 x 200 dpi per inch, turned
    // The values follow the units of the formats: 118 per cm * 2.54 = 299.72, 2835 per metre *
    // 0.0254 = 72.009, shown as 72.01, and 3937 per metre gives 100. A PNG with unit 0 states an
    // aspect ratio alone, so no resolution results. In turned.jpg the EXIF values win over the 72
    // of the JFIF header, and orientation 6 exchanges them.
    const Case cases[] = {
        {"turned.jpg", JpegWithDensity(4000, 3000, {1, 72, 72}, turnedExif), "200 x 300 dpi", "200,300", "[200,300]"},
        {"jfif-cm.jpg", JpegWithDensity(4000, 3000, {2, 118, 118}), "299.72 x 299.72 dpi", "299.72,299.72",
         "[299.72,299.72]"},
        {"phys.png", PngWithChunks(800, 600, {PngPhys(2835, 2835, 1)}), "72.01 x 72.01 dpi", "72.01,72.01",
         "[72.01,72.01]"},
        {"aspect.png", PngWithChunks(800, 600, {PngPhys(1, 1, 0)}), "keine", ",", "null"},
        {"scan.tif",
         Tiff(ByteOrder::Little, Joined({{256, 3, 2480}, {257, 3, 3508}}, ResolutionEntries(300, 300, 1, 2))),
         "300 x 300 dpi", "300,300", "[300,300]"},
        {"paint.bmp", BmpInfo(200, 100, 40, 3937, 3937), "100 x 100 dpi", "100,100", "[100,100]"},
        {"anim.gif", Gif(320, 200), "keine", ",", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.bytes);
        const CommandRun run = RunCalc({path});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("\n  gespeicherte Auflösung: " + std::string(c.line) + "\n  bis "), std::string::npos)
            << run.out;
        const CommandRun csv = RunCalc({"--csv", path});
        const std::size_t header = csv.out.find('\n');
        ASSERT_NE(header, std::string::npos);
        // The seven fields before it, then the two of the resolution.
        std::size_t at = header + 1;
        // Skips the path, the format, the two pixel pairs and the orientation. Counting plain
        // commas works because the names in the table hold none; a quoted path with a comma would
        // shift the count.
        for (int field = 0; field < 7; ++field)
            at = csv.out.find(',', at) + 1;
        EXPECT_NE(csv.out.substr(0, header).find(",orientation,stored_dpi_h,stored_dpi_v,cm_h_300,"),
                  std::string::npos);
        // The comma added behind the value also checks where it ends, so 100,100 cannot match
        // 100,1000. For a file without a resolution the text becomes two commas, that is two empty
        // fields.
        EXPECT_EQ(csv.out.compare(at, std::string(c.csv).size() + 1, std::string(c.csv) + ","), 0) << csv.out;
        const CommandRun json = RunCalc({"--json", path});
        EXPECT_NE(json.out.find(",\"stored_dpi\":" + std::string(c.json) + ",\"prints\":"), std::string::npos)
            << json.out;
        EXPECT_TRUE(EveryLineIsJson(json.out, m_dir));
    }
}

TEST_F(CalcOrder, ASummaryLinePerFileAndOnlyTheNamedPapers)
{
    const std::string photo = Write("photo.jpg", Jpeg(4000, 3000));
    // --paper adds the details of A4 after the semicolon and does not narrow the search for the
    // largest papers, which still finds foto-30x30.
    const CommandRun run = RunCalc({"--summary", "--paper", "A4", "--min-dpi", "300", photo});
    EXPECT_EQ(run.status, 0) << run.err;
    // With a border the 30 x 30 square prints the picture largest (30.5 x 22.9 cm at 333 dpi).
    EXPECT_EQ(run.out, photo + ": 4000 x 3000 px, ab 300 dpi bis foto-30x30 mit Rand, A4 beschnitten; A4: mit Rand "
                               "363 x 363 dpi sehr gut, beschnitten 342 x 342 dpi sehr gut, 5.7 % oben und unten\n");

    // --papers does narrow the search: without the square, A4 becomes the largest with a border
    // too. The names are matched without regard to case, as FOTO-10x15 shows.
    const CommandRun limited = RunCalc({"--summary", "--papers", "A4,FOTO-10x15", "--min-dpi", "300", photo});
    EXPECT_EQ(limited.out, photo + ": 4000 x 3000 px, ab 300 dpi bis A4 mit Rand, A4 beschnitten\n");

    const CommandRun check = RunCalc({"--check", "--papers", "foto-10x15,A4", "--csv", "--no-header", photo});
    EXPECT_EQ(check.status, 0) << check.err;
    // The minimum is back at its default of 200. On foto-10x15 the picture 15.20 cm wide is 11.40
    // cm high, and (11.40 - 10.20) / 11.40 = 10.5 percent is cut.
    EXPECT_EQ(check.out,
              photo +
                  ",4000,3000,foto-10x15,15.20,10.20,748,747,sehr gut,668,668,sehr gut,10.5,top_bottom,200,A4,A4\n" +
                  photo + ",4000,3000,A4,29.70,21.00,363,363,sehr gut,342,342,sehr gut,5.7,top_bottom,200,A4,A4\n");
    // One unknown name refuses the whole list, although A4 is valid.
    EXPECT_EQ(RunCalc({"--check", "--papers", "A4,A9", photo}).status, 2);
}

TEST_F(CalcOrder, FoldersAreWalkedInNameOrderWithMinusR)
{
    const std::string top = Folder("auftrag");
    Folder("auftrag/b");
    const std::string first = Write("auftrag/a.png", Png(1200, 800));
    const std::string inner = Write("auftrag/b/c.gif", Gif(640, 480));
    const std::string last = Write("auftrag/d.bmp", BmpInfo(300, 200));
    // The link leads from auftrag/b back to auftrag. A walk that followed it would go round in a
    // circle or list files twice.
    ASSERT_EQ(symlink("..", (top + "/b/zurück").c_str()), 0);
    m_paths.push_back(top + "/b/zurück");
    // Opening a FIFO for reading blocks while nobody writes to it. The walk has to go by the file
    // type and not by the ending .jpg, or the test would hang.
    ASSERT_EQ(mkfifo((top + "/pipe.jpg").c_str(), 0644), 0);
    m_paths.push_back(top + "/pipe.jpg");

    const CommandRun run = RunCalc({"-r", "--csv", "--no-header", top});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> files;
    // Collects the text before the first comma of each row, which is the path. It relies on a
    // newline after the last row as well, since the next start is taken from end + 1.
    for (std::size_t start = 0; start < run.out.size();) {
        const std::size_t end = run.out.find('\n', start);
        files.push_back(run.out.substr(start, run.out.find(',', start) - start));
        start = end + 1;
    }
    // The content of b stands between a.png and d.bmp, so files and folders are sorted together by
    // name and a folder is walked at its own place. The link and the FIFO are passed over without
    // a message, as the empty stderr shows.
    EXPECT_EQ(files, (std::vector<std::string>{first, inner, last}));

    const CommandRun unwalked = RunCalc({top});
    EXPECT_EQ(unwalked.status, 1);
    EXPECT_NE(unwalked.err.find(top + ": -r liest die Bilder im Ordner\n"), std::string::npos) << unwalked.err;
}

TEST_F(CalcOrder, SkippingUnreadableFilesLeavesTheStatusToTheOthers)
{
    const std::string good = Write("good.png", Png(3000, 2000));
    const std::string text = Write("notes.txt", {'h', 'i'});
    const std::vector<std::string> args = {"--summary", text, good};
    EXPECT_EQ(RunCalc(args).status, 1);
    std::vector<std::string> skipping = args;
    // The same arguments now give 0 instead of 1, but the message on stderr stays, so the user
    // still learns which file was left out.
    skipping.push_back("--skip-unreadable");
    const CommandRun run = RunCalc(skipping);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "pixmetra-calc: " + text +
                           ": kein Bild im Format JPEG, PNG, GIF, BMP, TIFF, WebP, HEIF, AVIF oder Kamera-RAW\n");
    EXPECT_NE(run.out.find(good + ": 3000 x 2000 px"), std::string::npos);
    // Nothing read at all is still a failure.
    EXPECT_EQ(RunCalc({"--summary", "--skip-unreadable", text}).status, 1);
}

TEST_F(CalcOrder, JsonStaysValidForANameThatIsNotUtf8)
{
    // The bytes ff and fe cannot occur in UTF-8, while c3 a4 is a valid ä. A hex escape in C++
    // takes in all hex digits that follow it, so the next character must not be one; here it is a
    // hyphen or a dot.
    const std::string odd = Write("bild\xff\xfe-\xc3\xa4.png", Png(1000, 800));
    const std::string gone = m_dir + "/weg\xe9.jpg";
    // The first list names its type and the others take it over; without it the type of the loop's
    // list could not be deduced. The four calls cover facts, check, summary and a calculation.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--json", odd},
                                                 {"--check", "--json", odd},
                                                 {"--summary", "--json", odd},
                                                 {"--mode", "pixels-dpi", "--dpi", "300", "--json", odd}}) {
        const CommandRun run = RunCalc(args);
        EXPECT_EQ(run.status, 0) << run.err;
        // The key file gets U+FFFD (ef bf bd) for each of the two bad bytes and so loses the exact
        // name. file_bytes keeps it by percent-encoding the bytes outside ASCII, the valid ä
        // included as %C3%A4.
        EXPECT_NE(run.out.find("\"file\":\"" + m_dir +
                               "/bild\xef\xbf\xbd\xef\xbf\xbd-\xc3\xa4.png\",\"file_bytes\":\"" + m_dir +
                               "/bild%FF%FE-%C3%A4.png\""),
                  std::string::npos)
            << run.out;
        EXPECT_TRUE(EveryLineIsJson(run.out, m_dir)) << run.out;
    }
    // Errors need the same treatment as results: this name does not exist on disk and still has to
    // appear as valid JSON on stderr.
    const CommandRun missing = RunCalc({"--json", gone});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("\"file_bytes\":\"" + m_dir + "/weg%E9.jpg\""), std::string::npos) << missing.err;
    EXPECT_TRUE(EveryLineIsJson(missing.err, m_dir)) << missing.err;
    // A UTF-8 name carries no second copy.
    EXPECT_EQ(RunCalc({"--json", Write("schön.png", Png(10, 10))}).out.find("file_bytes"), std::string::npos);
}

// args holds the paper options alone; the test puts the picture options in front. borderRow is
// null where the border is not compared.
struct PaperCase {
    const char* name;
    std::vector<std::string> args;
    const char* paperRow;  // "Papiergrösse: ..." as printed
    const char* borderRow;
};

TEST(CalcPaperUnits, SizesWithUnitsTrimAndVariableLength)
{
    // --trim counts millimetres per side: 10.20 - 2 * 0.2 = 9.80 and 15.20 - 2 * 0.2 = 14.80.
    // --variable takes the short side and derives the long one from the picture: 3000 / 2000 * 10
    // = 15.00, or 1.5 * 10.20 = 15.30 from the lab print, so no border remains.
    const PaperCase cases[] = {
        {"inches", {"--paper", "8x10in"}, "Papiergrösse: 20.32 x 25.40 cm", nullptr},
        {"millimetres", {"--paper", "100x150mm"}, "Papiergrösse: 10.00 x 15.00 cm", nullptr},
        {"centimetres", {"--paper", "21x29.7cm"}, "Papiergrösse: 21.00 x 29.70 cm", nullptr},
        {"plain size stays exact", {"--paper", "10x15"}, "Papiergrösse: 10.00 x 15.00 cm", nullptr},
        {"lab name in any case", {"--paper", "FOTO-10X15"}, "Papiergrösse: 10.20 x 15.20 cm", nullptr},
        {"trim off every side", {"--paper", "foto-10x15", "--trim", "2"}, "Papiergrösse: 9.80 x 14.80 cm", nullptr},
        {"variable length", {"--variable", "10"}, "Papiergrösse: 15.00 x 10.00 cm", "weisser Rand: 0.00 x 0.00 cm"},
        {"variable from a lab print",
         {"--variable", "foto-10x15"},
         "Papiergrösse: 15.30 x 10.20 cm",
         "weisser Rand: 0.00 x 0.00 cm"},
    };
    for (const PaperCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The paper as given, not turned to the picture.
        std::vector<std::string> args = {"--mode", "paper-pixels", "--pixels", "3000x2000", "--max-size", "off"};
        // --variable works without --mode and is refused beside pixels-dpi, as the usage cases
        // below expect, so the common options are replaced and not extended.
        if (c.args.front() == "--variable")
            args = {"--pixels", "3000x2000"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun run = RunCalc(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(std::string(c.paperRow) + "\n"), std::string::npos) << run.out;
        if (c.borderRow != nullptr) {
            EXPECT_NE(run.out.find(std::string(c.borderRow) + "\n"), std::string::npos) << run.out;
        }
    }
}

TEST(CalcPaperUnits, ACutShowsItsShareAndSides)
{
    // 3000 x 2000 cut to fill 20 x 10 cm: the picture becomes 20 x 13.33 cm, a quarter of it cut off.
    const std::vector<std::string> cut = {"--mode",  "paper-pixels", "--pixels",         "3000x2000",
                                          "--paper", "20x10",        "--accept-borders", "off"};
    const CommandRun rows = RunCalc(cut);
    // The loss is a strip as wide as the print, 20.00 cm, and 13.33 - 10.00 = 3.33 cm high, top
    // and bottom together.
    EXPECT_NE(rows.out.find("Bildverlust: 20.00 x 3.33 cm (25.0 % oben und unten)\n"), std::string::npos) << rows.out;
    std::vector<std::string> json = cut;
    json.push_back("--json");
    EXPECT_NE(RunCalc(json).out.find("\"cut\":{\"percent\":25.0,\"sides\":\"top_bottom\"}"), std::string::npos);
    // With borders nothing is cut and no share is shown.
    const CommandRun bordered = RunCalc({"--mode", "paper-pixels", "--pixels", "3000x2000", "--paper", "20x10"});
    EXPECT_NE(bordered.out.find("Bildverlust: 0.00 x 0.00 cm\n"), std::string::npos) << bordered.out;
    EXPECT_EQ(bordered.out.find("%"), std::string::npos) << bordered.out;
}

TEST(CalcPaperUnits, ADecimalCommaGetsThePromptAndAHint)
{
    const CommandRun run = RunCalc({"--mode", "dpi-paper", "--paper", "21,0x29,7", "--dpi", "300"});
    EXPECT_EQ(run.status, 2);
    // The prompt comes first and the hint second, with both commas turned into dots so that the
    // text can be typed again as shown.
    EXPECT_EQ(run.err.rfind("pixmetra-calc: --paper: Geben Sie bitte eine Zahl ein.\n"
                            "pixmetra-calc: --paper: mit Dezimalpunkt schreiben: 21.0x29.7\n",
                            0),
              0u)
        << run.err;
    const CommandRun inches = RunCalc({"--mode", "dpi-paper", "--paper", "8,5x11in", "--dpi", "300", "--json"});
    EXPECT_EQ(inches.status, 2);
    // The hint keeps the unit, and with --json it travels under a key of its own.
    EXPECT_NE(inches.err.find("\"hint\":\"mit Dezimalpunkt schreiben: 8.5x11in\""), std::string::npos) << inches.err;
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;  // the start of stderr
};

TEST(CalcPaperUnits, OptionsThatDoNotFitTogether)
{
    // The file x.jpg is not created, yet the status is 2 and not 1, so the options are judged
    // before the file counts. A trim of 40 mm would still leave 21.00 - 8.00 = 13.00 cm of A4, so
    // a limit on the trim refuses it, not a paper used up. In axbin the ending is a valid unit,
    // but a and b are no numbers.
    const UsageCase cases[] = {
        {"min dpi without a check", {"--mode", "pixels-dpi", "--min-dpi", "300"}, "pixmetra-calc: --min-dpi: "},
        {"no header without csv", {"--list-papers", "--no-header"}, "pixmetra-calc: --no-header: gilt nur mit --csv"},
        {"summary and check", {"--summary", "--check", "x.jpg"}, "pixmetra-calc: --summary: passt nicht zu --check"},
        {"variable and paper",
         {"--variable", "10", "--paper", "A4", "--pixels", "3000"},
         "pixmetra-calc: --variable: "},
        {"variable in another mode", {"--mode", "pixels-dpi", "--variable", "10"}, "pixmetra-calc: --variable: "},
        {"trim without paper", {"--mode", "pixels-dpi", "--trim", "2"}, "pixmetra-calc: --trim: "},
        {"too much trim", {"--mode", "dpi-paper", "--paper", "A4", "--trim", "40"}, "pixmetra-calc: --trim: "},
        {"walk without files", {"--check", "-r"}, "pixmetra-calc: -r: keine Bilddatei angegeben"},
        {"unit without number", {"--mode", "dpi-paper", "--paper", "axbin"}, "pixmetra-calc: --paper: "},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun run = RunCalc(c.args);
        EXPECT_EQ(run.status, 2);
        // Entries that end in a colon and a blank fix the option alone and leave the wording of
        // the reason open.
        EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
    }
}

}  // namespace
}  // namespace pixmetra::test
