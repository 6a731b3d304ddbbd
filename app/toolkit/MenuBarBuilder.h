// A menu bar from a menu template: every entry a QAction whose data is its
// command id; grayed entries stay disabled.
#pragma once

#include "res/ResourceTypes.h"

#include <map>

class QAction;
class QMenuBar;
class QWidget;

namespace pixmetra {

QMenuBar* BuildMenuBar(const res::MenuTemplate& menu, QWidget& parent, std::map<int, QAction*>& commands);

}  // namespace pixmetra
