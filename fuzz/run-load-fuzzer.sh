#!/usr/bin/env bash
# Runs the load-path fuzzer of a build folder for a bounded time, starting
# from small real pictures of every accepted format, the sample GIFs and the
# kept fixtures of earlier findings. Exits non-zero on any finding (crash,
# failed check, sanitizer report, leak, timeout, a malloc over the limit or
# memory blow-up); the input that caused it is left in
# BUILD/fuzz/load-run/artifacts. Extra arguments go to libFuzzer.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [SECONDS] [LIBFUZZER_ARGS...]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
here=$(cd "$(dirname "$0")" && pwd)

fuzzer=$build/fuzz/load_fuzzer
writers=("$build/tests/picture/reliability/load_seed_writer" "$build/tests/gif/gif_seed_writer")
for tool in "$fuzzer" "${writers[@]}"; do
    if [ ! -x "$tool" ]; then
        echo "$0: $tool is missing; build $build with -DPIXMETRA_FUZZ=ON -DPIXMETRA_TESTS=ON" >&2
        exit 2
    fi
done

work=$build/fuzz/load-run
rm -rf "$work"
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
for writer in "${writers[@]}"; do
    "$writer" "$work/seeds"
done
fixtures=$here/../tests/picture/fixtures
if [ -d "$fixtures" ]; then
    find "$fixtures" -maxdepth 1 -type f ! -name '*.md' -exec cp {} "$work/seeds/" \;
fi
echo "seeds: $(ls "$work/seeds" | wc -l) files in $work/seeds"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
"$fuzzer" \
    -max_total_time="$seconds" \
    -timeout=10 \
    -malloc_limit_mb=1024 \
    -rss_limit_mb=2048 \
    -max_len=16384 \
    -dict="$here/load.dict" \
    -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 \
    "$@" \
    "$work/corpus" "$work/seeds" || status=$?

findings=$(find "$work/artifacts" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    echo "$0: load fuzzer failed (exit $status, $findings finding(s) in $work/artifacts)" >&2
    echo "reproduce with: $fuzzer <artifact>" >&2
    exit 1
fi
echo "load fuzzer: no findings in ${seconds} s; corpus grew to $(ls "$work/corpus" | wc -l) inputs"
