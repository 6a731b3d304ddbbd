/*
 * Feeds order texts to ParseOrder and checks the lines it yields or the error it stops at. The
 * parser takes an optional function that judges the paper name, and PresetOnly plays that part
 * here. Parsing ends at the first error, but the lines read before it stay in the result, which
 * the tests count. Line numbers are those of the text, starting at 1.
 */
#include "order/OrderFile.h"

#include "calculator/PaperPresets.h"

#include <gtest/gtest.h>

#include <string>

namespace pixmetra::test {
namespace {

// The presets stand in for the whole size grammar here.
std::string PresetOnly(const std::string& paper)
{
    // An empty text accepts the paper; any other text is the reason, which the parser puts after
    // the line number.
    return FindPaperPreset(paper) != nullptr ? "" : "unbekannter Papiername: " + paper;
}

TEST(OrderFile, LinesWithTheirFitAndNumbers)
{
    const OrderParse parse = ParseOrder("\xEF\xBB\xBF"
                                        "Datei;Papier;Anzahl;Rand oder Schnitt\r\n"
                                        "# Urlaub\r\n"
                                        "urlaub/strand.jpg;foto-10x15;3\r\n"
                                        "\r\n"
                                        "  pass.jpg ; pass-35x45 ; 6 ; Schnitt \r\n"
                                        "\"Oma; Opa.jpg\";A4;1;rand\n"
                                        "\"sagt \"\"hallo\"\".png\";foto-9x13;2;",
                                        PresetOnly);
    ASSERT_FALSE(parse.error.has_value()) << parse.error->Message();
    struct Expected {
        std::size_t line;
        const char* file;
        const char* paper;
        int copies;
        OrderFit fit;
    };
    const Expected expected[] = {
        {3, "urlaub/strand.jpg", "foto-10x15", 3, OrderFit::AsOptions},
        {5, "pass.jpg", "pass-35x45", 6, OrderFit::Cut},
        {6, "Oma; Opa.jpg", "A4", 1, OrderFit::Borders},
        {7, "sagt \"hallo\".png", "foto-9x13", 2, OrderFit::AsOptions},
    };
    ASSERT_EQ(parse.lines.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(parse.lines[i].line, expected[i].line) << i;
        EXPECT_EQ(parse.lines[i].file, expected[i].file) << i;
        EXPECT_EQ(parse.lines[i].paper, expected[i].paper) << i;
        EXPECT_EQ(parse.lines[i].copies, expected[i].copies) << i;
        EXPECT_EQ(parse.lines[i].fit, expected[i].fit) << i;
    }
}

TEST(OrderFile, ErrorsNameTheLine)
{
    struct ErrorCase {
        const char* text;
        const char* message;
        std::size_t linesBefore;
    };
    const ErrorCase cases[] = {
        {"a.jpg;A4;1\nb.jpg;A4\n", "Zeile 2: erwartet Datei;Papier;Anzahl, steht da: b.jpg;A4", 1},
        {"a.jpg;A4;1;Rand;mehr\n", "Zeile 1: zu viele Felder; erlaubt ist Datei;Papier;Anzahl;Rand oder Schnitt", 0},
        {";A4;1\n", "Zeile 1: die Datei fehlt", 0},
        {"a.jpg; ;1\n", "Zeile 1: das Papier fehlt", 0},
        {"a.jpg;A4;drei\n", "Zeile 1: die Anzahl muss eine ganze Zahl von 1 bis 999 sein: drei", 0},
        {"a.jpg;A4;0\n", "Zeile 1: die Anzahl muss eine ganze Zahl von 1 bis 999 sein: 0", 0},
        {"a.jpg;A4;1000\n", "Zeile 1: die Anzahl muss eine ganze Zahl von 1 bis 999 sein: 1000", 0},
        {"a.jpg;A4;2.5\n", "Zeile 1: die Anzahl muss eine ganze Zahl von 1 bis 999 sein: 2.5", 0},
        {"a.jpg;A4;+2\n", "Zeile 1: die Anzahl muss eine ganze Zahl von 1 bis 999 sein: +2", 0},
        {"a.jpg;A4;1;randlos\n", "Zeile 1: das vierte Feld ist Rand oder Schnitt, nicht: randlos", 0},
        {"# x\n\na.jpg;A4;1\nb.jpg;A7;1\n", "Zeile 4: unbekannter Papiername: A7", 1},
        {"\"a.jpg;A4;1\n", "Zeile 1: ein Anführungszeichen wird nicht geschlossen", 0},
        {"# nur ein Kommentar\n\n", "Die Auftragsdatei nennt keinen Abzug.", 0},
        {"", "Die Auftragsdatei nennt keinen Abzug.", 0},
        // Column titles count only as the first line.
        {"a.jpg;A4;1\nDatei;Papier;Anzahl\n", "Zeile 2: die Anzahl muss eine ganze Zahl von 1 bis 999 sein: Anzahl", 1},
    };
    for (const ErrorCase& c : cases) {
        const OrderParse parse = ParseOrder(c.text, PresetOnly);
        ASSERT_TRUE(parse.error.has_value()) << c.text;
        EXPECT_EQ(parse.error->Message(), c.message) << c.text;
        EXPECT_EQ(parse.lines.size(), c.linesBefore) << c.text;
    }
}

TEST(OrderFile, BoundedBeforeItIsRead)
{
    // Eleven characters over the limit. The surplus is only spaces, so the length has to be
    // checked before fields are trimmed.
    const std::string longLine = "a.jpg;A4;1;" + std::string(kLongestOrderLine, ' ') + "\n";
    EXPECT_EQ(ParseOrder("b.jpg;A4;1\n" + longLine).error->Message(), "Zeile 2: länger als 4096 Zeichen");
    const std::string huge(kMostOrderBytes + 1, '#');
    EXPECT_EQ(ParseOrder(huge).error->line, 0u);
    std::string many;
    // The loop includes the limit, so the text has one line too many. The error names that line,
    // and all those before it are kept.
    for (std::size_t i = 0; i <= kMostOrderLines; ++i)
        many += "a.jpg;A4;1\n";
    const OrderParse parse = ParseOrder(many);
    ASSERT_TRUE(parse.error.has_value());
    EXPECT_EQ(parse.error->line, kMostOrderLines + 1);
    EXPECT_EQ(parse.lines.size(), kMostOrderLines);
}

TEST(OrderFile, WithoutAPaperCheckThePaperStaysAsWritten)
{
    // No function is passed, so the parser has nothing to judge the paper by and hands the text
    // on.
    const OrderParse parse = ParseOrder("a.jpg;13x18mm;1");
    ASSERT_FALSE(parse.error.has_value());
    EXPECT_EQ(parse.lines[0].paper, "13x18mm");
}

}  // namespace
}  // namespace pixmetra::test
