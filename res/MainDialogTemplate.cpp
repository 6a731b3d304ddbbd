/*
 * Describes the main window as one constant table: frame, fonts, menu id, controls and the texts
 * of the mode box. The function builds the table on its first call and returns the same object
 * afterwards, so callers may keep the reference but cannot change it. Controls are tied to the
 * rest of the program by the ids in their rows, and rows with kNoId are pure decoration or
 * captions. The mode texts come from kModeTexts, so the box lists the very strings the form
 * compares.
 */
#include "res/ControlIds.h"
#include "res/ModeTexts.h"
#include "res/Templates.h"

namespace pixmetra::res {

namespace {

using K = ControlKind;

// Shared by the image path field and the six number inputs, so a change here reaches all seven
// edit fields. Without kAutoHScroll a field would take no more text than fits its width.
constexpr unsigned kEditStyle = kBorder | kAutoHScroll | kTabStop;

}  // namespace

// The static local is initialised once, even when several threads make the first call, and its
// string pointers refer to literals, which live as long as the program.
const DialogTemplate& MainDialogTemplate()
{
    // Rows fill ControlTemplate by position: id, kind, text, x, y, cx, cy, style and, for icons,
    // the resource id. Their order is the creation order, so moving a row can change the tab
    // order. The three sensor buttons must stay together with kGroup on the first, which makes
    // them one radio group. IDC_MODE has kSort, so its list order differs from kModeTexts: "DPI
    // und Papiergrösse" is added last but listed first. A choice must therefore be recognised by
    // its text, not by its position.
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
            {IDC_MODE, K::DropDownCombo, "", 283, 29, 91, 53, kSort | kVScroll | kTabStop},
            {IDC_APPLY_MODE, K::PushButton, "OK", 379, 28, 28, 14, kTabStop},
            {IDC_IMAGE_PATH, K::Edit, "", 283, 48, 71, 14, kEditStyle},
            {IDC_CHOOSE_IMAGE, K::PushButton, "Bild wählen", 359, 48, 48, 14, kTabStop},
            {kNoId, K::Icon, "", 293, 74, 20, 20, 0, IDI_ARROW_H},
            {kNoId, K::Icon, "", 293, 68, 20, 20, 0, IDI_SHEET},
            {kNoId, K::Icon, "", 357, 68, 20, 20, 0, IDI_SHEET},
            {kNoId, K::Icon, "", 380, 68, 20, 20, 0, IDI_ARROW_V},
            {IDC_PIXELS_H, K::Edit, "", 283, 97, 40, 14, kEditStyle},
            {IDC_PIXELS_H_UNIT, K::StaticLeft, "Pixel", 327, 100, 16, 8, 0},
            {IDC_PIXELS_V, K::Edit, "", 347, 97, 40, 14, kEditStyle},
            {IDC_PIXELS_V_UNIT, K::StaticLeft, "Pixel", 391, 100, 16, 8, 0},
            {IDC_DPI_H, K::Edit, "", 283, 117, 40, 14, kEditStyle},
            {IDC_DPI_H_UNIT, K::StaticLeft, "dpi", 327, 120, 10, 8, 0},
            {IDC_DPI_V, K::Edit, "", 347, 117, 40, 14, kEditStyle},
            {IDC_DPI_V_UNIT, K::StaticLeft, "dpi", 391, 120, 10, 8, 0},
            {IDC_PAPER_H, K::Edit, "", 283, 137, 40, 14, kEditStyle},
            {IDC_PAPER_H_UNIT, K::StaticLeft, "cm", 327, 140, 10, 8, 0},
            {IDC_PAPER_V, K::Edit, "", 347, 137, 40, 14, kEditStyle},
            {IDC_PAPER_V_UNIT, K::StaticLeft, "cm", 391, 140, 10, 8, 0},
            {IDC_CCD_GROUP, K::GroupBox, "CCD-Typ", 275, 162, 94, 48, 0},
            {IDC_CCD_NONE, K::AutoRadioButton, "nicht berücksichtigen", 283, 173, 83, 10, kGroup},
            {IDC_CCD_BAYER, K::AutoRadioButton, "Bayer CCD", 283, 184, 51, 10, 0},
            {IDC_CCD_FOVEON, K::AutoRadioButton, "Foveon CCD", 283, 195, 57, 10, 0},
            {IDC_OPTIONS_GROUP, K::GroupBox, "Sonstiges", 275, 213, 140, 48, 0},
            {IDC_KEEP_ASPECT, K::AutoCheckBox, "Seitenverhältnis beibehalten", 283, 224, 105, 10, kTabStop},
            {IDC_ACCEPT_BORDERS, K::AutoCheckBox, "weisse Ränder akzeptieren", 283, 235, 101, 10, kTabStop},
            {IDC_MAX_SIZE, K::AutoCheckBox, "maximale Bildgrösse", 283, 246, 79, 10, kTabStop},
            {IDC_CALCULATE, K::PushButton, "Berechnen", 375, 171, 40, 31, kTabStop},
            {kNoId, K::BlackFrame, "", 12, 217, 250, 1, kSunken},
            {IDC_PAPER_LABEL, K::StaticLeft, "Papiergrösse:", 13, 220, 44, 8, 0},
            {IDC_IMAGE_LABEL, K::StaticLeft, "Bildgrösse:", 22, 233, 35, 8, 0},
            {IDC_FORMAT_LABEL, K::StaticLeft, "Bildformat:", 23, 246, 34, 8, 0},
            {IDC_PAPER_H_TEXT, K::StaticRight, "PaH", 60, 220, 24, 8, 0},
            {IDC_IMAGE_H_TEXT, K::StaticRight, "BgH", 60, 233, 24, 8, 0},
            {IDC_FORMAT_H_TEXT, K::StaticRight, "BfH", 60, 246, 24, 8, 0},
            {IDC_PAPER_X, K::StaticCentre, "x", 85, 220, 8, 8, 0},
            {IDC_IMAGE_X, K::StaticCentre, "x", 85, 233, 8, 8, 0},
            {IDC_FORMAT_X, K::StaticCentre, "x", 85, 246, 8, 8, 0},
            {IDC_PAPER_V_TEXT, K::StaticLeft, "PaV", 94, 220, 23, 8, 0},
            {IDC_IMAGE_V_TEXT, K::StaticLeft, "BgV", 94, 233, 24, 8, 0},
            {IDC_FORMAT_V_TEXT, K::StaticLeft, "BfV", 94, 246, 24, 8, 0},
            {IDC_PAPER_UNIT, K::StaticLeft, "cm", 121, 220, 10, 8, 0},
            {IDC_IMAGE_UNIT, K::StaticLeft, "cm", 121, 233, 10, 8, 0},
            {IDC_FORMAT_UNIT, K::StaticLeft, "px", 121, 246, 8, 8, 0},
            {kNoId, K::BlackFrame, "", 136, 218, 1, 38, kSunken},
            {IDC_RESOLUTION_LABEL, K::StaticLeft, "Auflösung:", 153, 220, 34, 8, 0},
            {IDC_BORDER_LABEL, K::StaticLeft, "weisser Rand:", 141, 233, 46, 8, 0},
            {IDC_LOSS_LABEL, K::StaticLeft, "Bildverlust:", 152, 246, 35, 8, 0},
            {IDC_RESOLUTION_H_TEXT, K::StaticRight, "AfH", 189, 220, 24, 8, 0},
            {IDC_BORDER_H_TEXT, K::StaticRight, "WrH", 189, 233, 24, 8, 0},
            {IDC_LOSS_H_TEXT, K::StaticRight, "BvH", 189, 246, 24, 8, 0},
            {IDC_BORDER_X, K::StaticCentre, "x", 213, 233, 8, 8, 0},
            {IDC_LOSS_X, K::StaticCentre, "x", 213, 246, 8, 8, 0},
            {IDC_RESOLUTION_X, K::StaticCentre, "x", 213, 220, 8, 8, 0},
            {IDC_BORDER_V_TEXT, K::StaticLeft, "WrV", 221, 233, 24, 8, 0},
            {IDC_LOSS_V_TEXT, K::StaticLeft, "BvV", 221, 246, 24, 8, 0},
            {IDC_RESOLUTION_V_TEXT, K::StaticLeft, "AfV", 221, 220, 24, 8, 0},
            {IDC_RESOLUTION_UNIT, K::StaticLeft, "dpi", 247, 220, 10, 8, 0},
            {IDC_BORDER_UNIT, K::StaticLeft, "cm", 247, 233, 10, 8, 0},
            {IDC_LOSS_UNIT, K::StaticLeft, "cm", 247, 246, 10, 8, 0},
            {IDC_PREVIEW_GROUP, K::GroupBox, "Visualisierung und Ergebnis der Analyse", 7, 7, 260, 254, 0},
            {IDC_PREVIEW_PAPER, K::WhiteRect, "", 13, 190, 20, 20, 0},
            {IDC_PICTURE, K::BlackFrame, "", 241, 191, 20, 20, 0},
            {IDC_MARKER_1, K::GrayFrame, "", 89, 191, 20, 20, kSunken},
            {IDC_MARKER_2, K::BlackFrame, "", 165, 191, 20, 20, kSunken},
        },
        {
            {IDC_MODE, {kModeTexts.begin(), kModeTexts.end()}},
        },
    };
    // Positions are dialog units within the 422 x 268 client area. The outer group boxes leave a
    // margin of 7 on each side: on the right 275 + 140 = 415, at the bottom 7 + 254 = 261 and 213
    // + 48 = 261. A box that grows needs the client size or its neighbours adjusted too.
    return dialog;
}

}  // namespace pixmetra::res
