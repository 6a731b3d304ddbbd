/*
 * Turns the template's flat item list into menus in one pass: a popup opens a menu on the bar, and
 * the items after it go into that menu until the next popup.
 */
#include "app/toolkit/MenuBarBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace pixmetra {

QMenuBar* BuildMenuBar(const res::MenuTemplate& menu, QWidget& parent, std::map<int, QAction*>& commands)
{
    auto* bar = new QMenuBar(&parent);
    // Kept inside the window so that the client area starts where we say.
    bar->setNativeMenuBar(false);
    QMenu* current = nullptr;
    for (const res::MenuItem& item : menu.items) {
        const QString text = QString::fromUtf8(item.text);
        switch (item.kind) {
        case res::MenuItemKind::Popup: current = bar->addMenu(text); break;
        case res::MenuItemKind::Separator:
            // A separator before the first popup has no menu to go into and is dropped.
            if (current != nullptr) {
                current->addSeparator();
            }
            break;
        case res::MenuItemKind::Command: {
            QAction* action = current != nullptr ? current->addAction(text) : bar->addAction(text);
            action->setData(item.id);
            action->setProperty("commandId", item.id);
            action->setEnabled(!item.grayed);
            // A repeated id keeps the later action.
            commands[item.id] = action;
            break;
        }
        }
    }
    return bar;
}

}  // namespace pixmetra
