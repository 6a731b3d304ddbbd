// Runs a long operation (a picture's load, its decode for printing) on a
// thread of its own, so that the window keeps repainting; one that takes
// longer than its delay shows a modal progress dialog whose "Abbrechen"
// cancels it. The caller sees one call that returns when the work has ended
// and the dialog is gone, so that a message it shows next is not covered.
#pragma once

#include "picture/decode/Operation.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

namespace pixmetra {

constexpr std::chrono::milliseconds kLoadProgressDelay{300};

// The progress dialog's texts.
constexpr char kLoadProgressText[] = "Bild wird geladen ...";
constexpr char kLoadCancelText[] = "Abbrechen";

struct ProgressShown {
    QString text;  // what the dialog says is being done
    std::chrono::milliseconds delay = kLoadProgressDelay;
    // The dialog's bar follows the operation's done and total; otherwise it
    // only shows that work goes on.
    bool fraction = false;
};

// Runs work with operation, which it is to look at between steps, and
// returns once it has ended; operation is cancelled when the user chose
// "Abbrechen". Without an application object, or off its thread, work
// runs on the calling thread.
void RunWithProgress(QWidget* owner, const ProgressShown& shown, const std::function<void(Operation&)>& work,
                     Operation& operation);

}  // namespace pixmetra
