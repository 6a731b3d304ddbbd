#!/usr/bin/env bash
# Builds and runs the picture control benchmarks in a release build and
# prints one table of all their cases at the end:
#   bench/picture/run-picture-benchmarks.sh [build-dir]
# The files they measure are written once and kept in
# $PIXMETRA_BENCH_FIXTURES (default $XDG_CACHE_HOME/pixmetra-bench); the
# photo they are made of is $PIXMETRA_BENCH_PHOTO where set (remove the
# folder to write them again from another). PIXMETRA_BENCH_CASES=jpeg-12mpx
# runs only the cases whose names hold it, PIXMETRA_BENCH_RUNS=1 measures
# each once. Playback is measured too unless PIXMETRA_BENCH_PLAY=0.
# vipsthumbnail (Debian package libvips-tools) is a reference for HEIC
# where it is installed; the test tools leave it out.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
photo=/root/.rustup/toolchains/stable-x86_64-unknown-linux-gnu/share/doc/rust/html/embedded-book/assets/f3.jpg
if [ -z "${PIXMETRA_BENCH_PHOTO:-}" ] && [ -r "$photo" ]; then
    export PIXMETRA_BENCH_PHOTO=$photo
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXMETRA_TESTS=OFF >/dev/null
cmake --build "$build" --target picture_choose_bench picture_gif_bench picture_gif_memory_bench picture_still_formats_bench picture_bench_usage -- -j4
export PIXMETRA_BENCH_SUMMARY=$build/picture-benchmarks.md
rm -f "$PIXMETRA_BENCH_SUMMARY"
"$build/bench/picture/picture_choose_bench"
"$build/bench/picture/picture_still_formats_bench"
"$build/bench/picture/picture_gif_bench"
"$build/bench/picture/picture_gif_memory_bench"
if [ "${PIXMETRA_BENCH_PLAY:-1}" != 0 ]; then
    "$build/bench/picture/picture_gif_bench" play
fi
echo
echo "## Picture benchmarks ($(git -C "$root" rev-parse --short HEAD), median of up to five runs)"
echo
cat "$PIXMETRA_BENCH_SUMMARY"
