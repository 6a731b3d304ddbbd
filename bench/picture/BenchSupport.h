// What the picture benchmarks share: the process's memory figures and the
// files they write for themselves.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace pixmetra::bench {

// Resets the peak resident size (VmHWM) to the current one.
void ResetPeakRss();
std::int64_t CurrentRssKiB();
std::int64_t PeakRssKiB();

// Processor time of the whole process, user and system, in seconds.
double ProcessCpuSeconds();

// A photo-like JPEG: smooth gradients with fine noise.
bool WritePhotoJpeg(const QString& path, int width, int height);

// An animated GIF of full LZW-compressed frames in 256 colours, like a
// rendered animation: a dithered sky of smooth gradients that drifts, a
// shaded ball on a loop and a bar moving across, each frame different.
QByteArray AnimatedGif(int width, int height, int frames, int delay);

bool WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace pixmetra::bench
