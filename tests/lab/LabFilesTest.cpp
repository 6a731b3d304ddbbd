/*
 * Checks how lab files are named and how the order list that goes with them is written. The names
 * must stay distinct within one batch, so the naming object remembers what it has given out, while
 * the stem, paper label and list functions are tested as plain input and output.
 */
#include "lab/LabFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

TEST(LabFiles, CopiesAndClashesGetTheirNumbers)
{
    LabFileNames names;
    struct Step {
        const char* stem;
        const char* paper;
        const char* file;
    };
    // The order of the rows matters, since one object serves them all. The fifth row joins to
    // urlaub_foto-10x15_2, which the second row already took, so it gets a further _2.
    const Step steps[] = {
        {"urlaub", "foto-10x15", "urlaub_foto-10x15.jpg"},
        {"urlaub", "foto-10x15", "urlaub_foto-10x15_2.jpg"},      // second copy
        {"urlaub", "foto-13x18", "urlaub_foto-13x18.jpg"},        // another paper, no clash
        {"Urlaub", "foto-10x15", "Urlaub_foto-10x15_3.jpg"},      // another folder's picture, case aside
        {"urlaub_foto-10x15", "2", "urlaub_foto-10x15_2_2.jpg"},  // a name that looks numbered
        {"passbild", "pass-35x45", "passbild_pass-35x45.jpg"},
        {"karte", "12.5x17.5cm", "karte_12.5x17.5cm.jpg"},
    };
    for (const Step& step : steps)
        EXPECT_EQ(names.Next(step.stem, step.paper), step.file) << step.stem << " " << step.paper;
}

TEST(LabFiles, StemsAndPaperLabels)
{
    // Only the last dot of the last path part starts an extension. A dot in a folder name does not
    // count, nor does one that begins the file name.
    EXPECT_EQ(PictureStem("/home/anna/Bilder/IMG_0042.JPG"), "IMG_0042");
    EXPECT_EQ(PictureStem("reise.2026.heic"), "reise.2026");
    EXPECT_EQ(PictureStem("ohne-endung"), "ohne-endung");
    EXPECT_EQ(PictureStem("ordner.x/bild"), "bild");
    EXPECT_EQ(PictureStem(".jpg"), ".jpg");
    // A preset's name wins over its measurements; without one the size becomes the label, and 21.0
    // loses its empty decimal.
    EXPECT_EQ(LabPaperLabel("foto-10x15", 10.2, 15.2), "foto-10x15");
    EXPECT_EQ(LabPaperLabel("", 12.5, 17.5), "12.5x17.5cm");
    EXPECT_EQ(LabPaperLabel("", 21.0, 29.7), "21x29.7cm");
}

TEST(LabFiles, OrderListHasOneLinePerFile)
{
    // The third name holds a comma and quotes, so its field must be quoted and the inner quotes
    // doubled.
    const std::vector<LabOrderRow> rows{
        {"urlaub_foto-10x15.jpg", "foto-10x15", 1, 1795, 1205, 300, PrintQuality::VeryGood},
        {"klein_foto-10x15.jpg", "foto-10x15", 1, 1205, 1795, 300, PrintQuality::Weak},
        {"Komma, \"zitiert\"_A4.jpg", "A4", 2, 2480, 3508, 240, PrintQuality::Good},
    };
    EXPECT_EQ(LabOrderList(rows), "file,paper,copies,pixels,dpi,rating\r\n"
                                  "urlaub_foto-10x15.jpg,foto-10x15,1,1795x1205,300,sehr gut\r\n"
                                  "klein_foto-10x15.jpg,foto-10x15,1,1205x1795,300,schwach\r\n"
                                  "\"Komma, \"\"zitiert\"\"_A4.jpg\",A4,2,2480x3508,240,gut\r\n");
    EXPECT_EQ(LabOrderList({}), "file,paper,copies,pixels,dpi,rating\r\n");
    EXPECT_STREQ(kLabOrderListName, "auftrag.csv");
}

}  // namespace
}  // namespace pixmetra::test
