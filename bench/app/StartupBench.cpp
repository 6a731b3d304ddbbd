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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Twenty-one turns after one to warm the caches, or $PIXMETRA_BENCH_RUNS.
// Beside the bare dialog, the same dialog in a program that loads the
// program's libraries too, which tells how much of the gap is theirs.
int RunAll(const std::string& self, const std::string& folder)
{
    int turns = 21;
    if (const char* runs = std::getenv("PIXMETRA_BENCH_RUNS"))
        turns = std::clamp(std::atoi(runs), 1, 101);
    std::vector<double> program, bare, linked;
    for (int turn = -1; turn < turns; ++turn) {
        const Start ours = RunChild(self, {"program"});
        if (!ours.ok) {
            std::fprintf(stderr, "the program did not paint\n");
            return 1;
        }
        const std::vector<std::string> size = {std::to_string(ours.width), std::to_string(ours.height)};
        const Start plain = RunChild(folder + "app_startup_bare", size);
        const Start withLibraries = RunChild(folder + "app_startup_bare_linked", size);
        if (!plain.ok || !withLibraries.ok) {
            std::fprintf(stderr, "a bare dialog did not paint\n");
            return 1;
        }
        if (turn < 0)
            continue;
        program.push_back(ours.ms);
        bare.push_back(plain.ms);
        linked.push_back(withLibraries.ms);
    }
    const double ratio = Median(program) / Median(bare);
    std::printf("| Case | Pixmetra | bare QDialog | ratio | target | bare QDialog with Pixmetra's libraries | "
                "ratio to it |\n|---|---|---|---|---|---|---|\n");
    std::printf(
        "| start-up to the first paint, median of %d | %.1f ms | %.1f ms | %.2fx | %s 1.05x | %.1f ms | %.2fx |\n",
        turns, Median(program), Median(bare), ratio, ratio <= 1.05 ? "meets" : "misses", Median(linked),
        Median(program) / Median(linked));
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
