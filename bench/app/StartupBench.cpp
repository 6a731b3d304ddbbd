// Start-up to the first paint: the program as main starts it, beside a bare
// QDialog of the same size holding the main template's mix of plain widgets
// (and its menu bar) in a program of its own that links only Qt and the
// resource tables (app_startup_bare), and the same dialog in a program that
// links what Pixmetra links (app_startup_bare_linked), each a process, in turns.
//   app_startup_bench            all three in turns, and the ratios
//   app_startup_bench program    the program, printing when its window has painted
// The time runs from just before the fork to the end of the window's first
// paint, on one clock across the processes.
#include "app/ProgramMain.h"
#include "bench/app/FirstPaint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using pixmetra::bench::MonotonicNs;

struct Start {
    bool ok = false;
    double ms = 0;
    int width = 0;
    int height = 0;
};

Start RunChild(const std::string& self, const std::vector<std::string>& args)
{
    Start start;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return start;
    std::fflush(stdout);
    const std::int64_t began = MonotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        std::vector<char*> argv = {const_cast<char*>(self.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return start;
    long long painted = 0;
    const std::size_t at = out.find("painted_ns=");
    if (at == std::string::npos ||
        std::sscanf(out.c_str() + at, "painted_ns=%lld size=%dx%d", &painted, &start.width, &start.height) != 3)
        return start;
    start.ms = double(painted - began) / 1e6;
    start.ok = true;
    return start;
}

// The value that fraction of the sorted values lie below (0.5: the median).
double Quantile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const double at = fraction * double(values.size() - 1);
    const std::size_t below = std::size_t(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

// Two hundred and one turns after one to warm the caches, or
// $PIXMETRA_BENCH_RUNS: each turn starts the three programs back to back,
// in an order that rotates from turn to turn, and the ratio is the median
// of the turns' own ratios, so that other work on the machine that comes
// and goes weighs on both sides of it alike; the middle half of the turns'
// ratios tells how far one start-up may stray. So many turns keep the
// ratio within about 1 % from run to run on a busy machine. Beside the bare dialog, the
// same dialog in a program that loads the program's libraries too, which
// tells how much of the gap is theirs.
int RunAll(const std::string& self, const std::string& folder)
{
    int turns = 201;
    if (const char* runs = std::getenv("PIXMETRA_BENCH_RUNS"))
        turns = std::clamp(std::atoi(runs), 1, 1001);
    // The warm-up start tells the window's size the bare dialogs take.
    const Start first = RunChild(self, {"program"});
    if (!first.ok) {
        std::fprintf(stderr, "the program did not paint\n");
        return 1;
    }
    const std::vector<std::string> size = {std::to_string(first.width), std::to_string(first.height)};
    const std::vector<std::string> programArgs = {"program"};
    const std::string names[3] = {self, folder + "app_startup_bare", folder + "app_startup_bare_linked"};
    std::vector<double> program, bare, linked, ratios, linkedRatios;
    for (int turn = -1; turn < turns; ++turn) {
        Start starts[3];
        for (int step = 0; step < 3; ++step) {
            const int which = (step + turn + 3) % 3;
            starts[which] = RunChild(names[which], which == 0 ? programArgs : size);
            if (!starts[which].ok) {
                std::fprintf(stderr, "%s did not paint\n", which == 0 ? "the program" : "a bare dialog");
                return 1;
            }
        }
        if (turn < 0)
            continue;
        program.push_back(starts[0].ms);
        bare.push_back(starts[1].ms);
        linked.push_back(starts[2].ms);
        ratios.push_back(starts[0].ms / starts[1].ms);
        linkedRatios.push_back(starts[0].ms / starts[2].ms);
    }
    const double ratio = Quantile(ratios, 0.5);
    std::printf("| Case | Pixmetra | bare QDialog | ratio | middle half of the turns | target | "
                "bare QDialog with Pixmetra's libraries | ratio to it |\n|---|---|---|---|---|---|---|---|\n");
    std::printf("| start-up to the first paint, median of %d turns | %.1f ms | %.1f ms | %.3fx | %.2fx to %.2fx | %s "
                "1.05x | %.1f ms | %.3fx |\n",
                turns, Quantile(program, 0.5), Quantile(bare, 0.5), ratio, Quantile(ratios, 0.25),
                Quantile(ratios, 0.75), ratio <= 1.05 ? "meets" : "misses", Quantile(linked, 0.5),
                Quantile(linkedRatios, 0.5));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "program") == 0) {
        // The program sees only its own name, as when started bare.
        return pixmetra::RunProgram(1, argv, "bench");
    }
    if (argc >= 2) {
        std::fprintf(stderr, "unknown mode %s\n", argv[1]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    const std::string program(self);
    return RunAll(program, program.substr(0, program.rfind('/') + 1));
}
