#!/usr/bin/env bash
# Builds and runs the picture control benchmarks in a release build:
#   bench/picture/run-picture-benchmarks.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
export QT_QPA_PLATFORM=offscreen
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXMETRA_TESTS=OFF >/dev/null
cmake --build "$build" --target picture_choose_bench picture_gif_bench picture_still_formats_bench
"$build/bench/picture/picture_choose_bench" --benchmark_min_time=2
"$build/bench/picture/picture_gif_bench"
"$build/bench/picture/picture_still_formats_bench"
