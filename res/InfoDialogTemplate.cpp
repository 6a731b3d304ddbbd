/*
 * Describes the Info box as one constant table, built on the first call and shared by every later
 * one.
 */
#include "res/Templates.h"

namespace pixmetra::res {

const DialogTemplate& InfoDialogTemplate()
{
    using K = ControlKind;
    // The rows fill ControlTemplate by position, so the order of values matters. ID_INFO_OK equals
    // IDOK, the default command; the zero after the styles means no menu bar, and the empty last
    // list means no combo box.
    static const DialogTemplate dialog{
        IDD_INFO,
        "Info über Pixmetra",
        235,
        55,
        "MS Sans Serif",
        8,
        kPopup | kCaption | kSysMenu | kModalFrame,
        0,
        {
            {kNoId, K::Icon, "", 11, 17, 20, 20, 0, IDI_APPLICATION},
            {kNoId, K::StaticLeft, "Pixmetra Version 1.1", 40, 10, 119, 8, kNoPrefix},
            {kNoId, K::StaticLeft, "© Pixmetra-Entwickler", 40, 25, 119, 8, 0},
            {ID_INFO_OK, K::PushButton, "OK", 178, 7, 50, 14, kDefault | kGroup | kTabStop},
            {kNoId, K::StaticLeft, "Fotodruck-Planer · proprietär · Quelltext im Git-Repository", 40, 40, 80, 8, 0},
        },
        {},
    };
    return dialog;
}

}  // namespace pixmetra::res
