/*
 * Finds dialogs, menus and strings by comparing ids with the constant tables, which are built on
 * first use.
 */
#include "res/Templates.h"

namespace pixmetra::res {

const DialogTemplate* FindDialog(int id)
{
    for (const DialogTemplate* dialog : {&MainDialogTemplate(), &InfoDialogTemplate()}) {
        if (dialog->id == id) {
            return dialog;
        }
    }
    return nullptr;
}

const MenuTemplate* FindMenu(int id)
{
    const MenuTemplate& menu = MainMenuTemplate();
    return menu.id == id ? &menu : nullptr;
}

// An absent id and an entry with empty text look the same to the caller.
std::string LoadResourceString(int id)
{
    for (const StringEntry& entry : StringTable()) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    return {};
}

}  // namespace pixmetra::res
