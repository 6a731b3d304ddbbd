// Runs the decoding part of a load on a thread of its own, so that the
// window keeps repainting during a long decode; a load that takes longer
// than kLoadProgressDelay shows a modal progress dialog whose "Abbrechen"
// ends it. The caller sees one call that returns when the work has ended.
#pragma once

#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>

namespace pixmetra {

constexpr std::chrono::milliseconds kLoadProgressDelay{300};

// The progress dialog's texts.
constexpr char kLoadProgressText[] = "Bild wird geladen ...";
constexpr char kLoadCancelText[] = "Abbrechen";

// Runs work, which sees cancel through LoadCancelled(), and returns once it
// has ended; cancel is set when the user chose "Abbrechen". Without an
// application object, or off its thread, work runs on the calling thread.
void LoadInBackground(QWidget* owner, const std::function<void()>& work, std::atomic<bool>& cancel,
                      std::chrono::milliseconds progressDelay = kLoadProgressDelay);

}  // namespace pixmetra
