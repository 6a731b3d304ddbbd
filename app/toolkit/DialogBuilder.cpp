/*
 * Build sets up the dialog's frame, then the menu bar and the client widget, and runs once through
 * the template's controls: each is created, placed, entered by id and offered to the RadioGrouper.
 * Arrow keys and mnemonics wait until that loop is over, since they need complete radio groups and
 * the controls that follow a label. Combo entries come after it too, because their boxes are
 * looked up by id.
 */
#include "app/toolkit/DialogBuilder.h"

#include "app/toolkit/ControlFactory.h"
#include "app/toolkit/ControlPlacement.h"
#include "app/toolkit/DialogFont.h"
#include "app/toolkit/MenuBarBuilder.h"
#include "app/toolkit/RadioButtons.h"
#include "res/Templates.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>

#include <utility>

namespace pixmetra {

namespace {

Qt::WindowFlags WindowFlagsFor(unsigned style)
{
    Qt::WindowFlags flags = (style & res::kAppWindow) != 0 ? Qt::Window : Qt::Dialog;
    // Turns off Qt's default title bar and buttons, so that the window gets only the ones the
    // style asks for below.
    flags |= Qt::CustomizeWindowHint;
    if ((style & res::kCaption) != 0) {
        flags |= Qt::WindowTitleHint;
    }
    if ((style & res::kSysMenu) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if ((style & res::kMinimizeBox) != 0) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

bool IsStatic(res::ControlKind kind)
{
    return kind == res::ControlKind::StaticLeft || kind == res::ControlKind::StaticRight ||
           kind == res::ControlKind::StaticCentre;
}

// A static's mnemonic moves the focus to the next control of the Tab chain.
void BindMnemonics(const res::DialogTemplate& dialogTemplate, const BuiltDialog& built)
{
    const auto& rows = dialogTemplate.controls;
    // Row i and built.controls[i] are the same control, because Build appends one widget per row,
    // with or without an id.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!IsStatic(rows[i].kind) || (rows[i].style & res::kNoPrefix) != 0 ||
            QKeySequence::mnemonic(QString::fromUtf8(rows[i].text)).isEmpty()) {
            continue;
        }
        // Null when the factory supplied something other than a QLabel for this static.
        auto* label = qobject_cast<QLabel*>(built.controls[i]);
        if (label == nullptr) {
            continue;
        }
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            // A label followed by a group box and an edit with a tab stop gets the edit, as the
            // group box takes no focus. If nothing suitable follows, the label stays without a
            // buddy.
            if ((built.controls[j]->focusPolicy() & Qt::TabFocus) != 0) {
                label->setBuddy(built.controls[j]);
                break;
            }
        }
    }
}

// Consecutive radio buttons form one exclusive group; a radio button with
// the group style starts a new one.
class RadioGrouper {
public:
    explicit RadioGrouper(QWidget& owner) : m_owner(owner) {}

    void Add(const res::ControlTemplate& control, QWidget* widget)
    {
        auto* radio = qobject_cast<QRadioButton*>(widget);
        if (control.kind != res::ControlKind::AutoRadioButton || radio == nullptr) {
            // Any other control ends the run: two radio buttons, a label and a third radio button
            // make two groups, even without a group style on the third.
            m_group = nullptr;
            return;
        }
        if (m_group == nullptr || (control.style & res::kGroup) != 0) {
            m_group = new QButtonGroup(&m_owner);
            m_group->setExclusive(true);
            m_groups.push_back(m_group);
        }
        m_group->addButton(radio, control.id);
    }

    void EnableKeys()
    {
        for (QButtonGroup* group : m_groups)
            EnableArrowKeys(*group);
    }

private:
    QWidget& m_owner;
    QButtonGroup* m_group = nullptr;
    std::vector<QButtonGroup*> m_groups;
};

}  // namespace

QWidget* BuiltDialog::Control(int id) const
{
    const auto it = controlsById.find(id);
    return it == controlsById.end() ? nullptr : it->second;
}

QAction* BuiltDialog::Command(int id) const
{
    const auto it = commandsById.find(id);
    return it == commandsById.end() ? nullptr : it->second;
}

QString ControlObjectName(int id)
{
    return QStringLiteral("ctl%1").arg(id);
}

DialogBuilder::DialogBuilder(Factory factory) : m_factory(std::move(factory))
{
}

BuiltDialog DialogBuilder::Build(QDialog& dialog, const res::DialogTemplate& dialogTemplate) const
{
    BuiltDialog built;
    dialog.setWindowFlags(WindowFlagsFor(dialogTemplate.style));
    dialog.setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
    dialog.setFont(DialogFont());

    const int width = DialogUnitsToPixelsX(dialogTemplate.cx);
    const int height = DialogUnitsToPixelsY(dialogTemplate.cy);
    int menuHeight = 0;
    // Without a menu the height stays 0. A menu bar 20 pixels high moves the client down by 20 and
    // makes the dialog 20 taller, so the controls keep their template coordinates.
    if (const res::MenuTemplate* menu = res::FindMenu(dialogTemplate.menuId)) {
        built.menuBar = BuildMenuBar(*menu, dialog, built.commandsById);
        menuHeight = built.menuBar->sizeHint().height();
        built.menuBar->setGeometry(0, 0, width, menuHeight);
    }
    built.client = new QWidget(&dialog);
    built.client->setObjectName(QStringLiteral("client"));
    built.client->setGeometry(0, menuHeight, width, height);

    RadioGrouper radios(*built.client);
    for (const res::ControlTemplate& control : dialogTemplate.controls) {
        // A widget from the factory is placed, named and registered just like one from
        // CreateControl.
        QWidget* widget = m_factory ? m_factory(control, *built.client) : nullptr;
        if (widget == nullptr) {
            widget = CreateControl(control, *built.client);
        }
        const PixelRect rect = ControlGeometry(control);
        MoveControl(*widget, rect.x, rect.y, rect.width, rect.height);
        widget->setProperty("controlId", control.id);
        if (control.id != res::kNoId) {
            widget->setObjectName(ControlObjectName(control.id));
            // If an id occurs twice, the later control replaces the earlier one here, while
            // built.controls keeps both.
            built.controlsById[control.id] = widget;
        }
        radios.Add(control, widget);
        built.controls.push_back(widget);
    }
    radios.EnableKeys();
    BindMnemonics(dialogTemplate, built);

    for (const res::ComboInit& init : dialogTemplate.comboItems) {
        // Entries for an unknown id or for a widget that is not a combo box are skipped.
        if (auto* combo = qobject_cast<QComboBox*>(built.Control(init.controlId))) {
            for (const char* item : init.items) {
                AddComboString(*combo, QString::fromUtf8(item));
            }
        }
    }

    dialog.setFixedSize(width, height + menuHeight);
    return built;
}

}  // namespace pixmetra
