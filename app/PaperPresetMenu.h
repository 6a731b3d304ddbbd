// The context menu of the two paper edits: the edit's own actions, then the
// standard papers by group, each with the size it really prints. Choosing
// one fills both edits, turned to the chosen picture's orientation, and
// calculates nothing.
#pragma once

#include "calculator/PaperPresets.h"
#include "form/ControlAccess.h"

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QMenu;

namespace pixmetra {

// True when a picture has been chosen and its pixel inputs are wider than high.
bool PictureIsLandscape(const ControlAccess& controls);

class PaperPresetMenu : public QObject {
public:
    // width and height are the paper edits; landscape tells how to turn a preset.
    PaperPresetMenu(QLineEdit& width, QLineEdit& height, std::function<bool()> landscape);

    // The menu the edit shows; the caller owns it.
    QMenu* MenuFor(QLineEdit& edit);

    // "Foto 10 x 15 (10,2 x 15,2 cm)", the sides turned like Fill turns them.
    static QString PresetText(const PaperPreset& preset, bool landscape);

    // Puts the preset's sizes into both edits.
    void Fill(const PaperPreset& preset);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit& m_width;
    QLineEdit& m_height;
    std::function<bool()> m_landscape;
};

}  // namespace pixmetra
