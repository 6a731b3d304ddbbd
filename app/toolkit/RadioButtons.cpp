#include "app/toolkit/RadioButtons.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace pixmetra {

void SetButtonChecked(QAbstractButton& button, bool checked)
{
    QButtonGroup* group = button.group();
    if (checked || group == nullptr || !group->exclusive()) {
        button.setChecked(checked);
        return;
    }
    group->setExclusive(false);
    button.setChecked(false);
    group->setExclusive(true);
}

void ClearRadioGroup(QAbstractButton& button)
{
    QButtonGroup* group = button.group();
    if (group == nullptr) {
        SetButtonChecked(button, false);
        return;
    }
    for (QAbstractButton* member : group->buttons()) {
        SetButtonChecked(*member, false);
    }
}

}  // namespace pixmetra
