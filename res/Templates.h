// Lookup of the program's resources by id. A missing id gives nullptr, or
// the empty text for strings.
#pragma once

#include "res/ResourceIds.h"
#include "res/ResourceTypes.h"

#include <string>

namespace pixmetra::res {

const DialogTemplate& MainDialogTemplate();
const DialogTemplate& InfoDialogTemplate();
const MenuTemplate& MainMenuTemplate();
const std::vector<StringEntry>& StringTable();

const DialogTemplate* FindDialog(int id);
const MenuTemplate* FindMenu(int id);
std::string LoadResourceString(int id);

}  // namespace pixmetra::res
