// Runs one piece of work in a forked child under a watchdog: the child gets
// an alarm, and the parent kills it when it outlives its time or its resident
// memory grows past the budget, so a hang or a blow-up fails one case instead
// of stalling or starving the machine.
#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace pixmetra::test {

struct Budget {
    double seconds = 1.0;
    // Growth of resident memory over the child's start: above the 256 MiB one
    // decode may take, far below what a few bytes can ask for.
    long memoryKiB = 384 * 1024;
};

// Slack for instrumented builds: sanitizers slow code down and keep freed
// memory in quarantine. PIXMETRA_BUDGET_SCALE multiplies the time further
// (a loaded CI machine).
Budget ScaledForBuild(Budget budget);

// Written by the child into memory shared with the parent, so that a case
// killed half-way still tells how far it got.
struct ChildReport {
    std::atomic<int> stage{0};
    std::atomic<long> baseKiB{0};  // resident memory once set up; the parent counts growth from it
    int values[16] = {};
    double seconds = 0.0;    // as the child measured its work
    long peakGrowthKiB = 0;  // high-water mark of resident memory over baseKiB
};

struct ReportCopy {
    int stage = 0;
    int values[16] = {};
    double seconds = 0.0;
    long peakGrowthKiB = 0;
};

struct Outcome {
    enum Kind { Finished, Crashed, TimedOut, OutOfMemory } kind = Finished;
    int exitCode = 0;
    int signal = 0;
    double seconds = 0.0;    // wall time as the parent saw it
    long peakGrowthKiB = 0;  // the larger of the child's figure and the parent's samples
    ReportCopy report;

    std::string Describe() const;
};

// Runs work(report) in a child. Work sets report.baseKiB once it is set up,
// marks its progress in report.stage and its results in report.values; its
// return value is the child's exit code.
// The child is killed after twice the time budget plus two seconds.
Outcome RunIsolated(const std::function<int(ChildReport&)>& work, const Budget& budget);

// The high-water mark of this process's resident memory, reset to now.
void ResetPeakMemory();
long ResidentKiB();
long PeakResidentKiB();

}  // namespace pixmetra::test
