// Turns a dialog template (and its menu) into Qt widgets inside a QDialog.
//
// The dialog gets the template's caption, window buttons, font and a fixed
// size; a menu bar on top when the template names a menu, and below it the
// client widget whose coordinates are the template's client coordinates.
// Controls are created in template order, so the Tab chain and the
// stacking follow it (a later control paints over an earlier one).
#pragma once

#include "res/ResourceTypes.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QDialog;
class QMenuBar;
class QWidget;

namespace pixmetra {

struct BuiltDialog {
    QWidget* client = nullptr;
    QMenuBar* menuBar = nullptr;     // nullptr without a menu
    std::vector<QWidget*> controls;  // creation order, with id-less ones
    std::map<int, QWidget*> controlsById;
    std::map<int, QAction*> commandsById;

    QWidget* Control(int id) const;  // nullptr for an unknown id
    QAction* Command(int id) const;
};

class DialogBuilder {
public:
    // Returns the widget for a control, parented to the client widget, or
    // nullptr to let the builder create it from the template.
    using Factory = std::function<QWidget*(const res::ControlTemplate&, QWidget& client)>;

    DialogBuilder() = default;
    explicit DialogBuilder(Factory factory);

    BuiltDialog Build(QDialog& dialog, const res::DialogTemplate& dialogTemplate) const;

private:
    Factory m_factory;
};

// objectName of a control with an id: "ctl" followed by the id.
QString ControlObjectName(int id);

}  // namespace pixmetra
