// What the main dialog needs of the window toolkit: its controls, enabling
// and moving them, message boxes, the file dialog, the window's icons and
// menus, and the help window. The Qt window implements it.
#pragma once

#include "form/ControlAccess.h"

#include <functional>
#include <optional>
#include <string>

namespace pixmetra {

class DialogToolkit {
public:
    virtual ~DialogToolkit() = default;

    virtual ControlAccess& Controls() = 0;
    // A failed read: the prompt in a warning box captioned with the
    // application's name, then the control focused with its text selected.
    virtual void ReportTransferFailure(int id, const std::string& prompt) = 0;

    virtual void EnableWindow(int id, bool enable) = 0;
    // Position and size in client pixels; an empty or negative extent shows nothing.
    virtual void MoveWindow(int id, int left, int top, int width, int height) = 0;
    // Modal, owned by the dialog, warning icon and one OK button.
    virtual void MessageBox(const std::string& text, const std::string& caption) = 0;
    // Open-file dialog with a filter of "name|patterns|...||"; the full path
    // or nothing when cancelled. Names of files that do not exist are accepted.
    virtual std::optional<std::string> ChooseFileToOpen(const std::string& filter) = 0;

    // The window-manager menu of the window, when the platform has one.
    virtual bool HasSystemMenu() = 0;
    virtual void AppendSystemMenuSeparator() = 0;
    virtual void AppendSystemMenuEntry(unsigned commandId, const std::string& text) = 0;
    virtual std::string LoadString(int id) = 0;
    virtual void SetWindowIcons() = 0;

    virtual void RunInfoBox() = 0;
    // Shows the help file in the program's own help window and returns at once.
    virtual void OpenHelpFile(const std::string& path) = 0;
    // The running program's directory, without a trailing separator.
    virtual std::string ProgramDirectory() = 0;

    // A start-up step that may wait until the window has first painted; it
    // still runs before any command reaches the dialog. Without a window
    // it runs at once.
    virtual void AfterFirstPaint(std::function<void()> step) { step(); }
};

}  // namespace pixmetra
