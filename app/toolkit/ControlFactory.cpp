/*
 * Builds widgets from template rows. CreateControl looks up the control's kind in kKinds, calls
 * the maker found there and then sets the focus policy, so the makers need not care about focus.
 * ControlGeometry works from the template alone and leaves the placing to the caller.
 * AddComboString depends on the "sorted" property that MakeDropDownCombo leaves on the box.
 */
#include "app/toolkit/ControlFactory.h"

#include "app/toolkit/FrameShape.h"
#include "app/toolkit/GroupFrame.h"
#include "app/toolkit/ResourceIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace pixmetra {

namespace {

using res::ControlKind;
using res::ControlTemplate;

QString Text(const ControlTemplate& c)
{
    return QString::fromUtf8(c.text);
}

QWidget* MakeGroupBox(const ControlTemplate& c, QWidget& parent)
{
    return new GroupFrame(Text(c), &parent);
}

QLabel* MakeLabel(const ControlTemplate& c, QWidget& parent, Qt::Alignment horizontal)
{
    auto* label = new QLabel(Text(c), &parent);
    // Without this QLabel guesses the format and could take a text that looks like markup for rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setWordWrap(true);
    label->setMargin(0);
    label->setIndent(0);
    return label;
}

QWidget* MakeStaticLeft(const ControlTemplate& c, QWidget& parent)
{
    return MakeLabel(c, parent, Qt::AlignLeft);
}

QWidget* MakeStaticRight(const ControlTemplate& c, QWidget& parent)
{
    return MakeLabel(c, parent, Qt::AlignRight);
}

QWidget* MakeStaticCentre(const ControlTemplate& c, QWidget& parent)
{
    return MakeLabel(c, parent, Qt::AlignHCenter);
}

QWidget* MakeDropDownCombo(const ControlTemplate& c, QWidget& parent)
{
    auto* combo = new QComboBox(&parent);
    combo->setEditable(true);
    // Typed text stays as typed: no completion, nothing added to the list,
    // and Return does not snap to an entry that differs in case.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setDuplicatesEnabled(true);
    // Read back by AddComboString, which does the sorting itself as entries are added.
    combo->setProperty("sorted", (c.style & res::kSort) != 0);
    combo->setEditText(Text(c));
    return combo;
}

QWidget* MakePushButton(const ControlTemplate& c, QWidget& parent)
{
    auto* button = new QPushButton(Text(c), &parent);
    // Only a template's default button is drawn and pressed as the default;
    // otherwise QDialog would promote the first button to that role.
    const bool isDefault = (c.style & res::kDefault) != 0;
    button->setAutoDefault(isDefault);
    button->setDefault(isDefault);
    return button;
}

QWidget* MakeEdit(const ControlTemplate& c, QWidget& parent)
{
    auto* edit = new QLineEdit(Text(c), &parent);
    edit->setFrame((c.style & res::kBorder) != 0);
    return edit;
}

// The picture comes from the resource id alone; the template's text is not used. The id stays
// readable as a property of the label.
QWidget* MakeIcon(const ControlTemplate& c, QWidget& parent)
{
    auto* label = new QLabel(&parent);
    label->setPixmap(IconPixmap(c.resourceId));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMargin(0);
    label->setProperty("iconId", c.resourceId);
    return label;
}

QWidget* MakeRadioButton(const ControlTemplate& c, QWidget& parent)
{
    auto* radio = new QRadioButton(Text(c), &parent);
    // The builder's button groups decide exclusivity, by the group style.
    radio->setAutoExclusive(false);
    return radio;
}

QWidget* MakeCheckBox(const ControlTemplate& c, QWidget& parent)
{
    return new QCheckBox(Text(c), &parent);
}

// The three frame makers differ only in their fill; the sunken edge comes from the style.
QWidget* MakeWhiteRect(const ControlTemplate& c, QWidget& parent)
{
    return new FrameShape(FrameShape::Fill::WhiteRect, (c.style & res::kSunken) != 0, &parent);
}

QWidget* MakeBlackFrame(const ControlTemplate& c, QWidget& parent)
{
    return new FrameShape(FrameShape::Fill::BlackFrame, (c.style & res::kSunken) != 0, &parent);
}

QWidget* MakeGrayFrame(const ControlTemplate& c, QWidget& parent)
{
    return new FrameShape(FrameShape::Fill::GrayFrame, (c.style & res::kSunken) != 0, &parent);
}

// One row per control kind. All makers share one signature, so a new kind needs only a maker and a
// row in kKinds. With takesFocus false the control stays out of the focus even if its style has a
// tab stop.
struct KindEntry {
    ControlKind kind;
    QWidget* (*create)(const ControlTemplate&, QWidget&);
    bool takesFocus;
};

// The order matters only for the first row, which EntryFor also returns for a kind it does not
// find.
constexpr KindEntry kKinds[] = {
    {ControlKind::GroupBox, MakeGroupBox, false},
    {ControlKind::StaticLeft, MakeStaticLeft, false},
    {ControlKind::StaticRight, MakeStaticRight, false},
    {ControlKind::StaticCentre, MakeStaticCentre, false},
    {ControlKind::DropDownCombo, MakeDropDownCombo, true},
    {ControlKind::PushButton, MakePushButton, true},
    {ControlKind::Edit, MakeEdit, true},
    {ControlKind::Icon, MakeIcon, false},
    {ControlKind::AutoRadioButton, MakeRadioButton, true},
    {ControlKind::AutoCheckBox, MakeCheckBox, true},
    {ControlKind::WhiteRect, MakeWhiteRect, false},
    {ControlKind::BlackFrame, MakeBlackFrame, false},
    {ControlKind::GrayFrame, MakeGrayFrame, false},
};

// Always gives a valid row: a kind missing from the table is built as a group box.
const KindEntry& EntryFor(ControlKind kind)
{
    for (const KindEntry& entry : kKinds) {
        if (entry.kind == kind) {
            return entry;
        }
    }
    return kKinds[0];
}

}  // namespace

QWidget* CreateControl(const ControlTemplate& control, QWidget& parent)
{
    const KindEntry& entry = EntryFor(control.kind);
    QWidget* widget = entry.create(control, parent);
    if (!entry.takesFocus) {
        widget->setFocusPolicy(Qt::NoFocus);
    } else {
        // StrongFocus takes Tab and click, ClickFocus the click alone. DialogBuilder tests the Tab
        // bit to find the control a label's mnemonic leads to.
        widget->setFocusPolicy((control.style & res::kTabStop) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    }
    return widget;
}

PixelRect ControlGeometry(const ControlTemplate& control)
{
    PixelRect rect = DialogUnitsToPixels(control.x, control.y, control.cx, control.cy);
    if (control.kind == ControlKind::Icon) {
        rect.width = kIconSize;
        rect.height = kIconSize;
    } else if (control.kind == ControlKind::DropDownCombo) {
        // The template's own height is ignored here: 13 units are 13 * 13 / 8 = 21.125, so 21
        // pixels.
        rect.height = DialogUnitsToPixelsY(kClosedComboHeight);
    }
    return rect;
}

void AddComboString(QComboBox& combo, const QString& text)
{
    int index = combo.count();
    if (combo.property("sorted").toBool()) {
        index = 0;
        // Stops at the first entry greater than the text, which needs a list that is already in
        // order. Adding "Banane" to "apfel", "Birne" stops at index 1; an entry equal but for case
        // is passed, so the new one lands behind it.
        while (index < combo.count() && QString::compare(combo.itemText(index), text, Qt::CaseInsensitive) <= 0) {
            ++index;
        }
    }
    // The first entry of an empty box would become current; a dialog's
    // box keeps its edit field until something is selected.
    const bool noSelection = combo.currentIndex() < 0;
    // Saved before the insertion, because making the entry current and then deselecting it
    // overwrites the edit field.
    const QString editText = combo.currentText();
    combo.insertItem(index, text);
    if (noSelection) {
        combo.setCurrentIndex(-1);
        combo.setEditText(editText);
    }
}

}  // namespace pixmetra
