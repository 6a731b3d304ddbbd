/*
 * Forks a process for one piece of work and turns the way it ended into an Outcome. Parent and
 * child share one ChildReport in mapped memory: the child fills it in while the parent polls for
 * exit, memory growth and elapsed time. Memory figures come from Linux's /proc, for the parent's
 * samples as well as for the child's own readings. The report is copied out only once the child
 * has ended.
 */
#include "tests/picture/reliability/IsolatedRun.h"

#include "tests/support/InstrumentedBuild.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pixmetra::test {
namespace {

using Clock = std::chrono::steady_clock;

// Pid 0 means the calling process. A missing file or field gives 0, which the sampling below takes
// as no growth.
long StatusField(pid_t pid, const char* field)
{
    std::ifstream status(pid == 0 ? std::string("/proc/self/status") : "/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The colon makes the whole field name match. From "VmRSS: 1234 kB" atol then skips the blanks
    // and returns 1234.
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            return std::atol(line.c_str() + key.size());
        }
    }
    return 0;
}

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

Budget ScaledForBuild(Budget budget)
{
#ifdef PIXMETRA_INSTRUMENTED
    budget.seconds *= 5.0;
    budget.memoryKiB *= 3;
#endif
    // This multiplies on top of the instrumented factor: the default 1 s becomes 5 s there, and 10
    // s with a scale of 2. Zero, negative or unreadable values are ignored.
    if (const char* scale = std::getenv("PIXMETRA_BUDGET_SCALE")) {
        const double factor = std::atof(scale);
        if (factor > 0.0) {
            budget.seconds *= factor;
        }
    }
    return budget;
}

void ResetPeakMemory()
{
    // Writing 5 makes the kernel reset VmHWM to the current resident size. The temporary stream
    // flushes at the end of the statement.
    std::ofstream("/proc/self/clear_refs") << "5";
}

long ResidentKiB()
{
    return StatusField(0, "VmRSS");
}

long PeakResidentKiB()
{
    return StatusField(0, "VmHWM");
}

std::string Outcome::Describe() const
{
    std::ostringstream out;
    switch (kind) {
    case Finished: out << "finished with exit code " << exitCode; break;
    case Crashed: out << "crashed with signal " << signal << " (" << strsignal(signal) << ")"; break;
    case TimedOut: out << "killed by the watchdog (hung or far over its time)"; break;
    case OutOfMemory: out << "killed for growing past its memory budget"; break;
    }
    out << " at stage " << report.stage << " after " << std::lround(seconds * 1000) << " ms, peak +"
        << peakGrowthKiB / 1024 << " MiB";
    return out.str();
}

Outcome RunIsolated(const std::function<int(ChildReport&)>& work, const Budget& budget)
{
    // The mapping must be shared and made before the fork; with a private one the child's writes
    // would stay in its own copy.
    void* shared = mmap(nullptr, sizeof(ChildReport), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::abort();
    }
    auto* report = new (shared) ChildReport;
    // A budget of 1 s gives a deadline of 4 s, and the child's own alarm follows at 6 s, as a
    // backstop.
    const double deadline = budget.seconds * 2.0 + 2.0;

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        alarm(static_cast<unsigned>(std::ceil(deadline)) + 2);
        // _exit skips exit handlers and stdio buffers inherited from the parent, which could
        // otherwise be written twice.
        _exit(work(*report));
    }

    Outcome outcome;
    long sampledPeak = 0;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        const long baseKiB = report->baseKiB.load();
        if (baseKiB > 0) {
            sampledPeak = std::max(sampledPeak, StatusField(child, "VmRSS") - baseKiB);
        }
        // Finished doubles as "no verdict yet". Memory is tested first, so a child over both
        // limits counts as OutOfMemory.
        if (sampledPeak > budget.memoryKiB) {
            outcome.kind = Outcome::OutOfMemory;
        } else if (Since(start) > deadline) {
            outcome.kind = Outcome::TimedOut;
        }
        if (outcome.kind != Outcome::Finished) {
            kill(child, SIGKILL);
            // Waiting here reaps the child and ensures it no longer writes when the plain fields
            // are copied.
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    outcome.seconds = Since(start);
    outcome.report.stage = report->stage.load();
    std::copy(std::begin(report->values), std::end(report->values), std::begin(outcome.report.values));
    outcome.report.seconds = report->seconds;
    outcome.report.peakGrowthKiB = report->peakGrowthKiB;
    report->~ChildReport();
    munmap(shared, sizeof(ChildReport));

    // A watchdog verdict stands; otherwise its own SIGKILL would be read as a crash.
    if (outcome.kind == Outcome::Finished) {
        if (WIFSIGNALED(status)) {
            outcome.signal = WTERMSIG(status);
            outcome.kind = outcome.signal == SIGALRM ? Outcome::TimedOut : Outcome::Crashed;
        } else {
            outcome.exitCode = WEXITSTATUS(status);
        }
    }
    // A killed child may not have stored its figure, while a finished one knows of peaks between
    // two samples.
    outcome.peakGrowthKiB = std::max(sampledPeak, outcome.report.peakGrowthKiB);
    return outcome;
}

}  // namespace pixmetra::test
