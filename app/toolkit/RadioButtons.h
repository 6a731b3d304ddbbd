// Ticking and unticking check boxes and radio buttons from code. An
// exclusive group refuses to untick its checked button, yet the form must
// be able to show a radio group with no button checked.
#pragma once

class QAbstractButton;

namespace pixmetra {

void SetButtonChecked(QAbstractButton& button, bool checked);

// Unticks every button of the radio group that button belongs to.
void ClearRadioGroup(QAbstractButton& button);

}  // namespace pixmetra
