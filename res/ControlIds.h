// Control ids of dialog template 102, the main window. Every table and
// handler names a control by these; the numbers live only here.
#pragma once

namespace pixmetra::res {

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
    IDC_CCD_NONE = 1011,  // first button of the sensor-type radio group
    IDC_CCD_BAYER = 1012,
    IDC_CCD_FOVEON = 1013,
    IDC_KEEP_ASPECT = 1014,
    IDC_ACCEPT_BORDERS = 1015,
    IDC_MAX_SIZE = 1016,
    // Unit captions beside the six inputs.
    IDC_PIXELS_H_UNIT = 1018,
    IDC_PIXELS_V_UNIT = 1019,
    IDC_DPI_H_UNIT = 1020,
    IDC_DPI_V_UNIT = 1021,
    IDC_PAPER_H_UNIT = 1022,
    IDC_PAPER_V_UNIT = 1023,
    IDC_CCD_GROUP = 1024,
    IDC_OPTIONS_GROUP = 1025,
    IDC_PREVIEW_GROUP = 1026,
    // The result labels: row captions, "x" signs and units (1027 to 1044).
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
    // The twelve result figures, never disabled.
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
    // The preview: picture control, paper rectangle and the two cut lines.
    IDC_PICTURE = 1057,
    IDC_PREVIEW_PAPER = 1058,
    IDC_MARKER_1 = 1059,
    IDC_MARKER_2 = 1060,
};

}  // namespace pixmetra::res
