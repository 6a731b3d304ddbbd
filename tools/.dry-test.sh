#!/usr/bin/env bash
# Installs what is missing, checks that every C++ file is in the tree's
# .clang-format style, then builds and runs every test: once plainly
# (then builds the Debian package from that build and checks it), builds
# once more as Release (-O3) so warnings of the optimiser fail too, once with
# AddressSanitizer + UndefinedBehaviorSanitizer, the threaded picture tests
# once more with ThreadSanitizer, and the GIF, header, load-path and help fuzzers
# for a bounded time each.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tools/install-deps.sh --test

jobs=$(nproc)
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


echo "== CUPS test queue"
# A cupsd of our own with a cups-pdf queue, for the print tests (label cups);
# without root they skip.
cups_dir=$root/build/cups
eval "$(tools/cups-pdf-queue.sh start "$cups_dir")"
trap 'tools/cups-pdf-queue.sh stop "$cups_dir"' EXIT

echo "== plain build"
configure build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
build build/test
(cd build/test && ctest -j "$jobs" --timeout 600)

echo "== Debian package"
# After the tests, so the package carries the screenshot they rendered.
rm -f build/test/pixmetra_*.deb
(cd build/test && cpack -G DEB)
packaging/check-package.sh build/test/pixmetra_*.deb

echo "== Release build (warnings are errors at -O3 too)"
# The program and its tools only: the plain run above built and ran the
# tests, and what is shipped is what the optimiser must not warn about.
configure build/release-check -DCMAKE_BUILD_TYPE=Release -DPIXMETRA_BENCH=OFF -DPIXMETRA_TESTS=OFF
build build/release-check

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure build/asan -DCMAKE_BUILD_TYPE=Debug -DPIXMETRA_SANITIZE=ON -DPIXMETRA_BENCH=OFF
build build/asan
(cd build/asan && \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest -j "$jobs" --timeout 600)

echo "== ThreadSanitizer (threaded tests)"
configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DPIXMETRA_TSAN=ON -DPIXMETRA_BENCH=OFF
# Only the programs of the tests it runs; a threaded test whose program is
# not among them would be left out silently, so the counts must agree.
build build/tsan thread_tests
threaded() { (cd "$1" && ctest -N -L threads | grep -c 'Test *#'); }
if [ "$(threaded build/tsan)" != "$(threaded build/test)" ]; then
    echo "ThreadSanitizer build has $(threaded build/tsan) of $(threaded build/test) threaded tests:" \
        "add the program to pixmetra_thread_tests beside its LABELS threads" >&2
    exit 1
fi
(cd build/tsan && \
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$root/tests/tsan.supp \
    ctest -j "$jobs" --timeout 600 -L threads)

echo "== fuzzers (${fuzz_seconds} s each, side by side)"
CXX=clang++ configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXMETRA_FUZZ=ON \
    -DPIXMETRA_TESTS=ON -DPIXMETRA_BENCH=OFF
# The fuzzers and the tests' seed writers they start from, nothing else.
fuzzers=(gif header load help)
build build/fuzz "${fuzzers[@]/%/_fuzzer}"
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

echo "== all tests passed"
