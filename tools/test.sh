#!/usr/bin/env bash
# Installs what is missing, checks that every C++ file is in the tree's
# .clang-format style, then builds and runs every test: once plainly
# as Release (-O3), so warnings of the optimiser fail too (then builds the
# Debian package from that build and checks it), once with
# AddressSanitizer + UndefinedBehaviorSanitizer, the threaded picture tests
# once more with ThreadSanitizer, and the GIF, header, load-path and help fuzzers
# for a bounded time each.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

jobs=$(nproc)
# One test more than there are cores: a few of them mostly wait (for a pipe's
# reader that never comes, the X server, pauses between actions), and would
# leave a core idle meanwhile.
test_jobs=$((jobs + 1))
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1
fuzz_seconds=${PIXMETRA_FUZZ_SECONDS:-60}
# The hostile-file budgets are set for a quiet machine; CI runners are small
# and shared, and ctest runs tests side by side.
export PIXMETRA_BUDGET_SCALE=${PIXMETRA_BUDGET_SCALE:-2}

configure() {  # dir, extra cmake args...
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DPIXMETRA_WERROR=ON "$@"
}

build() {  # dir, targets... (none: all)
    local dir=$1; shift
    local targets=()
    for target in "$@"; do targets+=(--target "$target"); done
    cmake --build "$dir" -j "$jobs" "${targets[@]}"
}

# Each phase ends with its wall time and the processor time of everything it
# ran (all cores together); the summary at the end lists them all.
ticks=$(getconf CLK_TCK)
phase_names=() phase_walls=() phase_cpus=()
phase_name='' phase_wall=0 phase_cpu=0
cpu_ticks() {  # this shell's and its waited-for children's user + system time
    local stat
    read -ra stat < /proc/$$/stat
    echo $(( stat[13] + stat[14] + stat[15] + stat[16] ))
}
end_phase() {
    [ -n "$phase_name" ] || return 0
    local wall cpu
    wall=$(awk -v a="$phase_wall" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
    cpu=$(awk -v a="$phase_cpu" -v b="$(cpu_ticks)" -v t="$ticks" 'BEGIN { printf "%.1f", (b - a) / t }')
    echo "== $phase_name: ${wall} s wall, ${cpu} s processor"
    phase_names+=("$phase_name") phase_walls+=("$wall") phase_cpus+=("$cpu")
    phase_name=''
}
phase() {  # title
    end_phase
    echo "== $1"
    phase_name=$1 phase_wall=$EPOCHREALTIME phase_cpu=$(cpu_ticks)
}
summary() {
    end_phase
    local i
    echo "== times on $jobs cores (wall s, processor s)"
    for i in "${!phase_names[@]}"; do
        printf '%8s %8s  %s\n' "${phase_walls[$i]}" "${phase_cpus[$i]}" "${phase_names[$i]}"
    done
    awk -v a="$run_wall" -v b="$EPOCHREALTIME" -v c="$(cpu_ticks)" -v t="$ticks" \
        'BEGIN { printf "%8.1f %8.1f  total\n", b - a, c / t }'
}
run_wall=$EPOCHREALTIME

phase "dependencies"
tools/install-deps.sh --test

phase "format"
tools/check-format.sh

phase "CUPS test queue"
# A cupsd of our own with a cups-pdf queue, for the print tests (label cups);
# without root they skip.
cups_dir=$root/build/cups
eval "$(tools/cups-pdf-queue.sh start "$cups_dir")"
trap 'tools/cups-pdf-queue.sh stop "$cups_dir"' EXIT

phase "plain build (Release: warnings of the optimiser are errors at -O3 too)"
# What is shipped is built as it ships, at -O3, so this one build is the
# optimiser's warning check as well as the tests' and the package's build.
configure build/test -DCMAKE_BUILD_TYPE=Release
build build/test
phase "plain tests"
(cd build/test && ctest -j "$test_jobs" --timeout 600)

# After the tests, so the package carries the screenshot they rendered.
# Made and checked beside the next build: lintian and the program's
# five-second run leave most of a core free. Its output follows that build;
# its processor time is counted in that build's.
rm -f build/test/pixmetra_*.deb
( (cd build/test && cpack -G DEB) && packaging/check-package.sh build/test/pixmetra_*.deb ) \
    > build/package.log 2>&1 &
package=$!

# The sanitizer builds keep their assertions and optimise a little: their
# tests spend most of their time in the decoders, which run two to three
# times faster at -O1 than at -O0; line tables are enough for the reports.
sanitized=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1")

phase "AddressSanitizer + UndefinedBehaviorSanitizer build"
# Clang, there for the fuzzers anyway, builds it in about two thirds of
# GCC's processor time; GCC's own builds are the plain one above and the
# ThreadSanitizer one below, whose suppressions are GCC's. LibRaw asks for
# OpenMP: GCC's runtime, which it was built with.
CXX=clang++ configure build/asan "${sanitized[@]}" -DCMAKE_EXE_LINKER_FLAGS=-fopenmp=libgomp \
    -DPIXMETRA_SANITIZE=ON -DPIXMETRA_BENCH=OFF
build build/asan
phase "Debian package (made beside the build above)"
package_status=0
wait "$package" || package_status=$?
cat build/package.log
[ "$package_status" -eq 0 ] || { echo "the Debian package or its check failed" >&2; exit 1; }
phase "AddressSanitizer + UndefinedBehaviorSanitizer tests"
(cd build/asan && \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest -j "$test_jobs" --timeout 600)

phase "ThreadSanitizer build (threaded tests)"
configure build/tsan "${sanitized[@]}" -DPIXMETRA_TSAN=ON -DPIXMETRA_BENCH=OFF
# Only the programs of the tests it runs; a threaded test whose program is
# not among them would be left out silently, so the counts must agree.
build build/tsan thread_tests
threaded() { (cd "$1" && ctest -N -L threads | grep -c 'Test *#'); }
if [ "$(threaded build/tsan)" != "$(threaded build/test)" ]; then
    echo "ThreadSanitizer build has $(threaded build/tsan) of $(threaded build/test) threaded tests:" \
        "add the program to pixmetra_thread_tests beside its LABELS threads" >&2
    exit 1
fi
phase "ThreadSanitizer tests"
(cd build/tsan && \
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$root/tests/tsan.supp \
    ctest -j "$test_jobs" --timeout 600 -L threads)

phase "fuzz build"
CXX=clang++ configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" -DPIXMETRA_FUZZ=ON \
    -DPIXMETRA_TESTS=ON -DPIXMETRA_BENCH=OFF
# The fuzzers and the tests' seed writers they start from, nothing else.
fuzzers=(gif header load help)
build build/fuzz "${fuzzers[@]/%/_fuzzer}"
phase "fuzzers (${fuzz_seconds} s each, side by side)"
pids=()
for target in "${fuzzers[@]}"; do
    "$root/fuzz/run-fuzzer.sh" "$target" build/fuzz "$fuzz_seconds" > "build/fuzz/$target.log" 2>&1 &
    pids+=($!)
done
fuzz_failed=0
for i in "${!fuzzers[@]}"; do
    if ! wait "${pids[$i]}"; then
        fuzz_failed=1
        echo "== ${fuzzers[$i]} fuzzer failed:"
    fi
    tail -n 20 "build/fuzz/${fuzzers[$i]}.log"
done
[ "$fuzz_failed" -eq 0 ]

summary
echo "== all tests passed"
