// Ids of the resources and of the commands. The control ids of the main
// window are in res/ControlIds.h.
#pragma once

namespace pixmetra::res {

enum ResourceId : int {
    IDD_INFO = 100,
    IDS_INFO_ENTRY = 101,  // system-menu entry that opens the Info box
    IDD_MAIN = 102,
    IDI_APPLICATION = 128,
    IDI_SHEET = 130,
    IDI_ARROW_H = 131,
    IDI_ARROW_V = 132,
    IDR_MAIN_MENU = 133,
};

enum CommandId : int {
    // The default command: the Info box's OK button, and Enter in the main
    // window.
    IDOK = 1,
    ID_INFO_OK = IDOK,
    // The Info entry of the system menu; a system command matches it
    // whatever its low four bits hold.
    IDM_INFO = 0x0010,
    ID_MENU_TIPS = 40002,
    ID_MENU_INFO = 40003,
    ID_MENU_SETTINGS = 40004,
    ID_MENU_WIZARD = 40005,
    ID_MENU_HELP = 40007,
    ID_MENU_PRINT = 40008,
    ID_MENU_PRINT_PREVIEW = 40009,
    ID_MENU_PRINT_SETUP = 40010,
    // Opens a "Druckprüfung" for the files or the folder chosen.
    ID_MENU_PRINT_CHECK = 40011,
    // Opens a "Druckbogen" window for several prints on sheets.
    ID_MENU_SHEETS = 40012,
    ID_APP_EXIT = 57665,
};

}  // namespace pixmetra::res
