#include "res/Templates.h"

namespace pixmetra::res {

const std::vector<StringEntry>& StringTable()
{
    static const std::vector<StringEntry> table{
        {IDS_INFO_ENTRY, "Inf&o über Pixmetra..."},
        {IDS_ERROR_CAPTION, "Fehler"},
        {IDS_FILL_ALL_FIELDS, "Bitte füllen Sie alle Felder aus. "},
        {IDS_CHOOSE_MODE, "Bitte wählen Sie die bekannten Bilddaten. "},
        {IDS_IMAGE_FILTER,
         "Bildformate (*.jpg; *.bmp; *.gif)|*.jpg; *.bmp; *.gif|Alle Dateien (*.*)|*.*||"},
        {IDS_MODE_PAPER_PIXELS, "Papiergrösse und Pixel"},
        {IDS_MODE_PIXELS_DPI, "Pixel und DPI"},
        {IDS_MODE_DPI_PAPER, "DPI und Papiergrösse"},
    };
    return table;
}

}  // namespace pixmetra::res
