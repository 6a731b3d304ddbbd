// Control ids of the main window and the fixed preview box.
#pragma once

#include <array>

namespace pixmetra {

// Unscoped, so that an id passes as the plain int that ControlAccess and CalculatorForm take.
// kResultLabels repeats some of these values as bare numbers, so a change here has to be made
// there too.
enum ControlId : int {
    IDC_CALCULATE = 1000,
    IDC_MODE = 1001,
    IDC_APPLY_MODE = 1002,
    IDC_IMAGE_PATH = 1003,
    IDC_CHOOSE_IMAGE = 1004,
    IDC_PIXELS_H = 1005,
    IDC_DPI_H = 1006,
    IDC_PAPER_H = 1007,
    IDC_PIXELS_V = 1008,
    IDC_DPI_V = 1009,
    IDC_PAPER_V = 1010,
    // These three follow the order of kCcdNone, kCcdBayer and kCcdFoveon.
    IDC_CCD_NONE = 1011,
    IDC_CCD_BAYER = 1012,
    IDC_CCD_FOVEON = 1013,
    IDC_KEEP_ASPECT = 1014,
    IDC_ACCEPT_BORDERS = 1015,
    IDC_MAX_SIZE = 1016,
    IDC_PIXELS_H_UNIT = 1018,
    IDC_PIXELS_V_UNIT = 1019,
    IDC_DPI_H_UNIT = 1020,
    IDC_DPI_V_UNIT = 1021,
    IDC_PAPER_H_UNIT = 1022,
    IDC_PAPER_V_UNIT = 1023,
    IDC_CCD_GROUP = 1024,
    IDC_OPTIONS_GROUP = 1025,
    IDC_PREVIEW_GROUP = 1026,
    // From here to IDC_LOSS_X the ids do not run row by row: the paper row is 1027, 1030 and 1039.
    // kResultLabels puts them in row order.
    IDC_PAPER_LABEL = 1027,
    IDC_IMAGE_LABEL = 1028,
    IDC_FORMAT_LABEL = 1029,
    IDC_PAPER_UNIT = 1030,
    IDC_IMAGE_UNIT = 1031,
    IDC_FORMAT_UNIT = 1032,
    IDC_RESOLUTION_LABEL = 1033,
    IDC_BORDER_LABEL = 1034,
    IDC_LOSS_LABEL = 1035,
    IDC_LOSS_UNIT = 1036,
    IDC_BORDER_UNIT = 1037,
    IDC_RESOLUTION_UNIT = 1038,
    IDC_PAPER_X = 1039,
    IDC_IMAGE_X = 1040,
    IDC_FORMAT_X = 1041,
    IDC_RESOLUTION_X = 1042,
    IDC_BORDER_X = 1043,
    IDC_LOSS_X = 1044,
    // The twelve result values are not in kResultLabels, so ShowResults does not enable them.
    IDC_PAPER_H_TEXT = 1045,
    IDC_PAPER_V_TEXT = 1046,
    IDC_IMAGE_H_TEXT = 1047,
    IDC_FORMAT_H_TEXT = 1048,
    IDC_FORMAT_V_TEXT = 1049,
    IDC_RESOLUTION_H_TEXT = 1050,
    IDC_RESOLUTION_V_TEXT = 1051,
    IDC_BORDER_H_TEXT = 1052,
    IDC_BORDER_V_TEXT = 1053,
    IDC_LOSS_H_TEXT = 1054,
    IDC_LOSS_V_TEXT = 1055,
    IDC_IMAGE_V_TEXT = 1056,
    IDC_PICTURE = 1057,
    IDC_PREVIEW_PAPER = 1058,
    IDC_MARKER_1 = 1059,
    IDC_MARKER_2 = 1060,
};

// With the left and top below, the box ends at 29 + 350 = 379 across and 34 + 300 = 334 down.
constexpr int kPreviewBoxWidth = 350;
constexpr int kPreviewBoxHeight = 300;
constexpr int kPreviewBoxLeft = 29;
constexpr int kPreviewBoxTop = 34;

// The labels, "x" signs and units of the six result rows, in the order they
// are enabled and disabled.
constexpr std::array<int, 18> kResultLabels = {
    1027, 1030, 1039, 1028, 1031, 1040, 1029, 1032, 1041, 1033, 1038, 1042, 1034, 1037, 1043, 1035, 1036, 1044,
};

}  // namespace pixmetra
