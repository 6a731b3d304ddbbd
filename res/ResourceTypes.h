// Dialog templates, menus and strings as plain tables, the way the
// resource compiler lays them out: one row per control or menu entry.
#pragma once

#include <vector>

namespace pixmetra::res {

// Id of a control that the program never addresses.
constexpr int kNoId = -1;

enum class ControlKind {
    GroupBox,
    StaticLeft,
    StaticRight,
    StaticCentre,
    DropDownCombo,  // editable field with a drop-down list
    PushButton,
    Edit,
    Icon,  // shows the icon named by resourceId at its own size
    AutoRadioButton,
    AutoCheckBox,
    WhiteRect,   // filled white rectangle
    BlackFrame,  // frame in the window-frame colour
    GrayFrame,   // frame in the shadow colour
};

// Control styles, combined bitwise.
enum ControlStyle : unsigned {
    kTabStop = 1u << 0,
    kGroup = 1u << 1,     // starts a group (radio buttons, arrow keys)
    kNoPrefix = 1u << 2,  // a static shows '&' as is instead of a mnemonic
    kDefault = 1u << 3,   // the dialog's default push button
    kSort = 1u << 4,      // combo list kept in alphabetical order
    kVScroll = 1u << 5,
    kAutoHScroll = 1u << 6,
    kBorder = 1u << 7,
    kSunken = 1u << 8,  // half-sunken edge around a frame or rectangle
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;  // UTF-8
    int x, y, cx, cy;  // dialog units
    unsigned style;
    int resourceId = 0;  // icon of an Icon control
};

// Strings a combo box receives when its dialog is created, in adding order.
struct ComboInit {
    int controlId;
    std::vector<const char*> items;
};

enum DialogStyle : unsigned {
    kPopup = 1u << 0,
    kVisible = 1u << 1,
    kCaption = 1u << 2,
    kSysMenu = 1u << 3,
    kMinimizeBox = 1u << 4,
    kModalFrame = 1u << 5,
    kAppWindow = 1u << 6,  // own task-bar button
};

struct DialogTemplate {
    int id;
    const char* caption;
    int cx, cy;  // client size in dialog units
    const char* fontFace;
    int fontPoints;
    unsigned style;
    int menuId;                             // 0: no menu bar
    std::vector<ControlTemplate> controls;  // creation order
    std::vector<ComboInit> comboItems;
};

enum class MenuItemKind {
    Popup,  // starts a top-level menu; the following rows belong to it
    Command,
    Separator,
};

struct MenuItem {
    MenuItemKind kind;
    int id;
    const char* text;
    bool grayed = false;
};

struct MenuTemplate {
    int id;
    std::vector<MenuItem> items;
};

struct StringEntry {
    int id;
    const char* text;
};

}  // namespace pixmetra::res
