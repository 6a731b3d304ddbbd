// Ticking and unticking check boxes and radio buttons from code. An
// exclusive group refuses to untick its checked button, yet the form must
// be able to show a radio group with no button checked.
//
// Keyboard use of radio groups whose buttons carry no tab stop of their
// own: Tab reaches a group at its checked button (the first enabled one
// while none is checked), and the arrow keys move to and tick the previous
// or next button of the group.
#pragma once

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QWidget;

namespace pixmetra {

void SetButtonChecked(QAbstractButton& button, bool checked);

// Unticks every button of the radio group that button belongs to.
void ClearRadioGroup(QAbstractButton& button);

// Lets the arrow keys move within the group, wrapping at its ends.
void EnableArrowKeys(QButtonGroup& group);

// The control Tab (next) or Shift+Tab (!next) moves the focus to from
// focused, walking controls in creation order: the controls with a tab stop
// and each radio group once, at its entry button. Disabled and hidden
// controls are skipped; nullptr when none is left.
QWidget* NextTabStop(const std::vector<QWidget*>& controls, QWidget* focused, bool next);

}  // namespace pixmetra
