// Creates the Qt widget for one control of a dialog template: one row of
// the kind table per control kind.
#pragma once

#include "app/toolkit/DialogUnits.h"
#include "res/ResourceTypes.h"

class QComboBox;
class QString;
class QWidget;

namespace pixmetra {

// A new widget for the control, parented to parent, with its text, styles
// and focus policy; not yet placed. Statics, frames and icons take no focus;
// a control with a tab stop is in the Tab chain, others only take a click.
QWidget* CreateControl(const res::ControlTemplate& control, QWidget& parent);

// Where the control goes in client pixels: an icon takes its own size and
// a drop-down combo box the height of its closed field.
PixelRect ControlGeometry(const res::ControlTemplate& control);

// Adds an entry to a combo box built from a template; a sorted box keeps
// its list in alphabetical order, ignoring case, as it is added.
void AddComboString(QComboBox& combo, const QString& text);

// Height of a closed drop-down combo box in dialog units.
constexpr int kClosedComboHeight = 13;

constexpr int kIconSize = 32;

}  // namespace pixmetra
