/*
 * Offers the paper presets in the context menu of the two paper edits. The event filter catches
 * the menu request and has MenuFor build a fresh menu, so its labels follow the orientation at
 * that moment. A chosen entry calls Fill, which asks for the orientation again and writes both
 * edits, whichever of them was clicked.
 */
#include "app/PaperPresetMenu.h"

#include "calculator/NumberText.h"
#include "res/ControlIds.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

#include <utility>

namespace pixmetra {
namespace {

const char* const kPresetsTitle = "Papierformat";

struct Sides {
    double width;
    double height;
};

// A preset of 10.2 x 15.2 gives width 15.2 and height 10.2 in landscape.
Sides SidesOf(const PaperPreset& preset, bool landscape)
{
    // Presets are kept upright.
    return landscape ? Sides{preset.heightCm, preset.widthCm} : Sides{preset.widthCm, preset.heightCm};
}

// With the decimal point the edit takes, so a size can be typed as shown.
QString ShownSide(double cm)
{
    return QString::fromStdString(PaperSideText(cm));
}

}  // namespace

bool PictureIsLandscape(const ControlAccess& controls)
{
    if (controls.GetText(res::IDC_IMAGE_PATH).empty())
        return false;
    const ParsedInteger h = ParseIntegerField(controls.GetText(res::IDC_PIXELS_H));
    const ParsedInteger v = ParseIntegerField(controls.GetText(res::IDC_PIXELS_V));
    // A square picture, or pixel inputs that do not parse, count as upright.
    return h.ok && v.ok && h.value > v.value;
}

// The width edit is the parent and deletes this object; the height edit is only referenced.
PaperPresetMenu::PaperPresetMenu(QLineEdit& width, QLineEdit& height, std::function<bool()> landscape)
    : QObject(&width), m_width(width), m_height(height), m_landscape(std::move(landscape))
{
    m_width.installEventFilter(this);
    m_height.installEventFilter(this);
}

QMenu* PaperPresetMenu::MenuFor(QLineEdit& edit)
{
    QMenu* menu = edit.createStandardContextMenu();
    menu->addSeparator();
    QMenu* presets = menu->addMenu(QString::fromUtf8(kPresetsTitle));
    const bool landscape = m_landscape();
    QMenu* group = nullptr;
    for (const PaperPreset& preset : PaperPresets()) {
        const QString groupTitle = QString::fromUtf8(PaperGroupTitle(preset.group));
        // Only neighbouring presets share a submenu, so the list has to keep each group together,
        // or a title would appear twice.
        if (group == nullptr || group->title() != groupTitle)
            group = presets->addMenu(groupTitle);
        QAction* action = group->addAction(PresetText(preset, landscape));
        action->setObjectName(QString::fromUtf8(preset.name));
        // The action keeps this pointer until the menu is gone, so the preset has to outlive the
        // menu.
        const PaperPreset* chosen = &preset;
        connect(action, &QAction::triggered, this, [this, chosen] { Fill(*chosen); });
    }
    return menu;
}

QString PaperPresetMenu::PresetText(const PaperPreset& preset, bool landscape)
{
    const Sides sides = SidesOf(preset, landscape);
    return QString::fromUtf8(preset.title) + " (" + ShownSide(sides.width) + " x " + ShownSide(sides.height) + " cm)";
}

void PaperPresetMenu::Fill(const PaperPreset& preset)
{
    const Sides sides = SidesOf(preset, m_landscape());
    m_width.setText(QString::fromStdString(PaperSideText(sides.width)));
    m_height.setText(QString::fromStdString(PaperSideText(sides.height)));
}

bool PaperPresetMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    // The cast holds because the filter is installed on the two line edits only.
    auto* edit = static_cast<QLineEdit*>(watched);
    if (!edit->isEnabled())
        return false;
    QMenu* menu = MenuFor(*edit);
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
}

}  // namespace pixmetra
