/*
 * Sets and clears ticks from code and moves the keyboard focus through groups of radio buttons.
 * EnableArrowKeys puts one ArrowKeys filter on a group's buttons for moves inside the group, while
 * NextTabStop works out moves between controls and counts a group as a single stop. Both pass over
 * buttons that are disabled or hidden.
 */
#include "app/toolkit/RadioButtons.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>
#include <utility>

namespace pixmetra {
namespace {

bool Reachable(const QWidget& widget)
{
    return widget.isEnabled() && widget.isVisible();
}

QButtonGroup* RadioGroupOf(QWidget* widget)
{
    auto* radio = qobject_cast<QRadioButton*>(widget);
    return radio == nullptr ? nullptr : radio->group();
}

// The button Tab lands on in a group: its checked one, else the first
// reachable one.
QAbstractButton* EntryButton(const QButtonGroup& group)
{
    if (QAbstractButton* checked = group.checkedButton(); checked != nullptr && Reachable(*checked))
        return checked;
    for (QAbstractButton* button : group.buttons()) {
        if (Reachable(*button))
            return button;
    }
    return nullptr;
}

class ArrowKeys : public QObject {
public:
    explicit ArrowKeys(QButtonGroup& group) : QObject(&group), m_group(group) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        int step = 0;
        if (key == Qt::Key_Down || key == Qt::Key_Right)
            step = 1;
        else if (key == Qt::Key_Up || key == Qt::Key_Left)
            step = -1;
        if (step == 0)
            return false;
        const QList<QAbstractButton*> buttons = m_group.buttons();
        const auto count = buttons.size();
        const auto from = buttons.indexOf(static_cast<QAbstractButton*>(watched));
        if (from < 0)
            return false;
        for (qsizetype i = 1; i < count; ++i) {
            // i stops short of count, so the button itself isn't tried. Adding count keeps a step
            // back from going negative: from 0 of 3 buttons, step -1 gives (-1 % 3 + 3) % 3 = 2.
            QAbstractButton* candidate = buttons[((from + step * i) % count + count) % count];
            if (Reachable(*candidate)) {
                candidate->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                candidate->click();
                break;
            }
        }
        // The key is used up even when no other button is reachable, so the button's own arrow
        // handling doesn't run.
        return true;
    }

private:
    QButtonGroup& m_group;
};

}  // namespace

void SetButtonChecked(QAbstractButton& button, bool checked)
{
    QButtonGroup* group = button.group();
    if (checked || group == nullptr || !group->exclusive()) {
        button.setChecked(checked);
        return;
    }
    // Exclusivity is lifted for this one call and must be restored, or several buttons of the
    // group could then be ticked at once.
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

void EnableArrowKeys(QButtonGroup& group)
{
    // The group is the filter's parent and deletes it; buttons that join the group later get no
    // filter.
    auto* filter = new ArrowKeys(group);
    for (QAbstractButton* button : group.buttons())
        button->installEventFilter(filter);
}

QWidget* NextTabStop(const std::vector<QWidget*>& controls, QWidget* focused, bool next)
{
    // One stop per tab-stop control and per radio group; a group's own
    // buttons never count by their focus policy, which Qt changes on focus.
    std::vector<QWidget*> stops;
    std::vector<std::pair<const QButtonGroup*, int>> groups;
    int current = -1;
    for (QWidget* control : controls) {
        int stop = -1;
        if (const QButtonGroup* group = RadioGroupOf(control)) {
            const auto known =
                std::find_if(groups.begin(), groups.end(), [group](const auto& g) { return g.first == group; });
            if (known != groups.end()) {
                stop = known->second;
            } else {
                stop = int(stops.size());
                groups.emplace_back(group, stop);
                // Null when no button is reachable; the place is kept all the same, and the search
                // below skips it.
                stops.push_back(EntryButton(*group));
            }
        } else if ((control->focusPolicy() & Qt::TabFocus) != 0) {
            stop = int(stops.size());
            stops.push_back(control);
        }
        // The focus may sit in a child of the control, such as the edit field of a combo box.
        if (stop >= 0 && focused != nullptr && (control == focused || control->isAncestorOf(focused)))
            current = stop;
    }
    const int count = int(stops.size());
    // Without a current stop, the first step has to land on the first stop going forward and on
    // the last going back: with 4 stops, 3 + 1 wraps to 0 and 0 - 1 to 3.
    if (current < 0)
        current = next ? count - 1 : 0;
    for (int i = 1; i <= count; ++i) {
        QWidget* stop = stops[std::size_t(((current + (next ? i : -i)) % count + count) % count)];
        if (stop != nullptr && stop != focused && Reachable(*stop))
            return stop;
    }
    return nullptr;
}

}  // namespace pixmetra
