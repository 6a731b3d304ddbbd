#include "res/Templates.h"

namespace pixmetra::res {

namespace {

using K = ControlKind;

constexpr unsigned kEditStyle = kBorder | kAutoHScroll | kTabStop;

}  // namespace

const DialogTemplate& MainDialogTemplate()
{
    static const DialogTemplate dialog{
        IDD_MAIN,
        "Pixmetra",
        422,
        268,
        "MS Sans Serif",
        8,
        kPopup | kVisible | kCaption | kSysMenu | kMinimizeBox | kModalFrame | kAppWindow,
        IDR_MAIN_MENU,
        {
            {kNoId, K::GroupBox, "Bildeigenschaften", 275, 7, 140, 152, 0},
            {kNoId, K::StaticLeft, "bekannte Bilddaten", 292, 19, 62, 8, 0},
            {1001, K::DropDownCombo, "", 283, 29, 91, 53, kSort | kVScroll | kTabStop},
            {1002, K::PushButton, "OK", 379, 28, 28, 14, kTabStop},
            {1003, K::Edit, "", 283, 48, 71, 14, kEditStyle},
            {1004, K::PushButton, "Bild wählen", 359, 48, 48, 14, kTabStop},
            {kNoId, K::Icon, "", 293, 74, 20, 20, 0, IDI_ARROW_H},
            {kNoId, K::Icon, "", 293, 68, 20, 20, 0, IDI_SHEET},
            {kNoId, K::Icon, "", 357, 68, 20, 20, 0, IDI_SHEET},
            {kNoId, K::Icon, "", 380, 68, 20, 20, 0, IDI_ARROW_V},
            {1005, K::Edit, "", 283, 97, 40, 14, kEditStyle},
            {1018, K::StaticLeft, "Pixel", 327, 100, 16, 8, 0},
            {1008, K::Edit, "", 347, 97, 40, 14, kEditStyle},
            {1019, K::StaticLeft, "Pixel", 391, 100, 16, 8, 0},
            {1006, K::Edit, "", 283, 117, 40, 14, kEditStyle},
            {1020, K::StaticLeft, "dpi", 327, 120, 10, 8, 0},
            {1009, K::Edit, "", 347, 117, 40, 14, kEditStyle},
            {1021, K::StaticLeft, "dpi", 391, 120, 10, 8, 0},
            {1007, K::Edit, "", 283, 137, 40, 14, kEditStyle},
            {1022, K::StaticLeft, "cm", 327, 140, 10, 8, 0},
            {1010, K::Edit, "", 347, 137, 40, 14, kEditStyle},
            {1023, K::StaticLeft, "cm", 391, 140, 10, 8, 0},
            {1024, K::GroupBox, "CCD-Typ", 275, 162, 94, 48, 0},
            {1011, K::AutoRadioButton, "nicht berücksichtigen", 283, 173, 83, 10, kGroup},
            {1012, K::AutoRadioButton, "Bayer CCD", 283, 184, 51, 10, 0},
            {1013, K::AutoRadioButton, "Foveon CCD", 283, 195, 57, 10, 0},
            {1025, K::GroupBox, "Sonstiges", 275, 213, 140, 48, 0},
            {1014, K::AutoCheckBox, "Seitenverhältnis beibehalten", 283, 224, 105, 10, kTabStop},
            {1015, K::AutoCheckBox, "weisse Ränder akzeptieren", 283, 235, 101, 10, kTabStop},
            {1016, K::AutoCheckBox, "maximale Bildgrösse", 283, 246, 79, 10, kTabStop},
            {1000, K::PushButton, "Berechnen", 375, 171, 40, 31, kTabStop},
            {kNoId, K::BlackFrame, "", 12, 217, 250, 1, kSunken},
            {1027, K::StaticLeft, "Papiergrösse:", 13, 220, 44, 8, 0},
            {1028, K::StaticLeft, "Bildgrösse:", 22, 233, 35, 8, 0},
            {1029, K::StaticLeft, "Bildformat:", 23, 246, 34, 8, 0},
            {1045, K::StaticRight, "PaH", 60, 220, 24, 8, 0},
            {1047, K::StaticRight, "BgH", 60, 233, 24, 8, 0},
            {1048, K::StaticRight, "BfH", 60, 246, 24, 8, 0},
            {1039, K::StaticCentre, "x", 85, 220, 8, 8, 0},
            {1040, K::StaticCentre, "x", 85, 233, 8, 8, 0},
            {1041, K::StaticCentre, "x", 85, 246, 8, 8, 0},
            {1046, K::StaticLeft, "PaV", 94, 220, 23, 8, 0},
            {1056, K::StaticLeft, "BgV", 94, 233, 24, 8, 0},
            {1049, K::StaticLeft, "BfV", 94, 246, 24, 8, 0},
            {1030, K::StaticLeft, "cm", 121, 220, 10, 8, 0},
            {1031, K::StaticLeft, "cm", 121, 233, 10, 8, 0},
            {1032, K::StaticLeft, "px", 121, 246, 8, 8, 0},
            {kNoId, K::BlackFrame, "", 136, 218, 1, 38, kSunken},
            {1033, K::StaticLeft, "Auflösung:", 153, 220, 34, 8, 0},
            {1034, K::StaticLeft, "weisser Rand:", 141, 233, 46, 8, 0},
            {1035, K::StaticLeft, "Bildverlust:", 152, 246, 35, 8, 0},
            {1050, K::StaticRight, "AfH", 189, 220, 24, 8, 0},
            {1052, K::StaticRight, "WrH", 189, 233, 24, 8, 0},
            {1054, K::StaticRight, "BvH", 189, 246, 24, 8, 0},
            {1043, K::StaticCentre, "x", 213, 233, 8, 8, 0},
            {1044, K::StaticCentre, "x", 213, 246, 8, 8, 0},
            {1042, K::StaticCentre, "x", 213, 220, 8, 8, 0},
            {1053, K::StaticLeft, "WrV", 221, 233, 24, 8, 0},
            {1055, K::StaticLeft, "BvV", 221, 246, 24, 8, 0},
            {1051, K::StaticLeft, "AfV", 221, 220, 24, 8, 0},
            {1038, K::StaticLeft, "dpi", 247, 220, 10, 8, 0},
            {1037, K::StaticLeft, "cm", 247, 233, 10, 8, 0},
            {1036, K::StaticLeft, "cm", 247, 246, 10, 8, 0},
            {1026, K::GroupBox, "Visualisierung und Ergebnis der Analyse", 7, 7, 260, 254, 0},
            {1058, K::WhiteRect, "", 13, 190, 20, 20, 0},
            {1057, K::BlackFrame, "", 241, 191, 20, 20, 0},
            {1059, K::GrayFrame, "", 89, 191, 20, 20, kSunken},
            {1060, K::BlackFrame, "", 165, 191, 20, 20, kSunken},
        },
        {
            {1001, {"Papiergrösse und Pixel", "Pixel und DPI", "DPI und Papiergrösse"}},
        },
    };
    return dialog;
}

}  // namespace pixmetra::res
