// The reference of the start-up benchmark: a QDialog of the given size
// holding the main template's mix of plain widgets and its menu bar, in a
// program that links Qt and the resource tables only.
//   app_startup_bare W H
#include "app/toolkit/DialogUnits.h"
#include "res/Templates.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <cstdlib>

namespace {

// The widget is created as a child of parent, which owns and deletes it, so the caller only has to
// place it. Several template kinds share one widget class: the three static alignments and the
// icon all become a plain QLabel, without alignment or picture.
QWidget* PlainControl(const pixmetra::res::ControlTemplate& control, QWidget& parent)
{
    using pixmetra::res::ControlKind;
    const QString text = QString::fromUtf8(control.text ? control.text : "");
    switch (control.kind) {
    case ControlKind::GroupBox: return new QGroupBox(text, &parent);
    case ControlKind::StaticLeft:
    case ControlKind::StaticRight:
    case ControlKind::StaticCentre:
    case ControlKind::Icon: return new QLabel(text, &parent);
    case ControlKind::DropDownCombo: {
        auto* combo = new QComboBox(&parent);
        combo->setEditable(true);
        return combo;
    }
    case ControlKind::PushButton: return new QPushButton(text, &parent);
    case ControlKind::Edit: return new QLineEdit(text, &parent);
    case ControlKind::AutoRadioButton: return new QRadioButton(text, &parent);
    case ControlKind::AutoCheckBox: return new QCheckBox(text, &parent);
    case ControlKind::WhiteRect:
    case ControlKind::BlackFrame:
    case ControlKind::GrayFrame: {
        auto* frame = new QFrame(&parent);
        // A QFrame starts with no frame shape; Box gives all three kinds an outline to paint.
        frame->setFrameShape(QFrame::Box);
        return frame;
    }
    }
    // A kind without a case still yields a widget, so the caller can place the result without a
    // null check.
    return new QWidget(&parent);
}

// The application object must exist before the first widget, and it keeps a reference to argc,
// which as a parameter lives until this function returns. The result of the dialog becomes the
// exit status.
int RunBare(int argc, char** argv, int width, int height)
{
    QApplication application(argc, argv);
    QDialog dialog;
    const pixmetra::res::DialogTemplate& form = pixmetra::res::MainDialogTemplate();
    dialog.setWindowTitle(QString::fromUtf8(form.caption));
    auto* bar = new QMenuBar(&dialog);
    if (const pixmetra::res::MenuTemplate* menu = pixmetra::res::FindMenu(form.menuId)) {
        // The menu that entries go to: each popup opens a new one on the bar, and entries ahead of
        // the first popup are dropped.
        QMenu* current = nullptr;
        for (const pixmetra::res::MenuItem& item : menu->items) {
            if (item.kind == pixmetra::res::MenuItemKind::Popup)
                current = bar->addMenu(QString::fromUtf8(item.text));
            else if (current && item.kind == pixmetra::res::MenuItemKind::Separator)
                current->addSeparator();
            else if (current)
                current->addAction(QString::fromUtf8(item.text))->setEnabled(!item.grayed);
        }
    }
    // Asked for only once the menus are in, since the height depends on them. No layout manages
    // the bar, so it is placed by hand.
    const int menuHeight = bar->sizeHint().height();
    bar->setGeometry(0, 0, width, menuHeight);
    for (const pixmetra::res::ControlTemplate& control : form.controls) {
        QWidget* widget = PlainControl(control, dialog);
        const pixmetra::PixelRect at = pixmetra::DialogUnitsToPixels(control.x, control.y, control.cx, control.cy);
        // Template positions count from below the menu bar: with a bar 22 pixels high, a control
        // at y 10 lands at 32.
        widget->setGeometry(at.x, at.y + menuHeight, at.width, at.height);
    }
    for (const pixmetra::res::ComboInit& items : form.comboItems) {
        for (QComboBox* combo : dialog.findChildren<QComboBox*>()) {
            for (const char* item : items.items)
                combo->addItem(QString::fromUtf8(item));
        }
    }
    dialog.setFixedSize(width, height);
    dialog.show();
    return dialog.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    // Qt sees the program name alone, not the two sizes.
    int one = 1;
    return RunBare(one, argv, std::atoi(argv[1]), std::atoi(argv[2]));
}
