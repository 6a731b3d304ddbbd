#!/usr/bin/env bash
# Runs one fuzz target of a build folder for a bounded time, starting from
# the seeds the tests' writers produce (for the load path also the kept
# fixtures of earlier findings, for the help reader the help book's sources). Exits non-zero on any finding (crash, failed
# check, sanitizer report, leak, timeout, a malloc over the limit or memory
# blow-up); the input that caused it is left in BUILD/fuzz/TARGET-run/artifacts.
# Extra arguments go to libFuzzer.
set -euo pipefail

usage="usage: $0 gif|header|load|help BUILD_DIR [SECONDS] [LIBFUZZER_ARGS...]"
if [ $# -lt 2 ]; then
    echo "$usage" >&2
    exit 2
fi
target=$1
build=$(cd "$2" && pwd)
seconds=${3:-60}
shift $(( $# >= 3 ? 3 : 2 ))
here=$(cd "$(dirname "$0")" && pwd)

# What each target reads: its seed writers, its largest useful input and
# what else it needs.
options=()
case "$target" in
gif)
    writers=("$build/tests/gif/gif_seed_writer")
    max_len=4096
    ;;
header)
    writers=("$build/tests/header/header_seed_writer")
    max_len=4096
    ;;
load)
    writers=("$build/tests/picture/reliability/load_seed_writer" "$build/tests/gif/gif_seed_writer")
    max_len=16384
    # A picture may make the control allocate up to its own limits, no more.
    options=(-malloc_limit_mb=1024)
    export QT_QPA_PLATFORM=offscreen
    ;;
help)
    writers=()
    # Pages far larger than this only meet the size cap.
    max_len=65536
    options=(-malloc_limit_mb=1024)
    export QT_QPA_PLATFORM=offscreen
    ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac

fuzzer=$build/fuzz/${target}_fuzzer
for tool in "$fuzzer" "${writers[@]}"; do
    if [ ! -x "$tool" ]; then
        echo "$0: $tool is missing; build $build with -DPIXMETRA_FUZZ=ON -DPIXMETRA_TESTS=ON" >&2
        exit 2
    fi
done

work=$build/fuzz/$target-run
rm -rf "$work"
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
for writer in "${writers[@]}"; do
    "$writer" "$work/seeds"
done
fixtures=$here/../tests/picture/fixtures
if [ "$target" = load ] && [ -d "$fixtures" ]; then
    find "$fixtures" -maxdepth 1 -type f ! -name '*.md' -exec cp {} "$work/seeds/" \;
fi
if [ "$target" = help ]; then
    cp "$here"/../res/help/*.html "$here"/../res/help/*.hhc "$here"/../res/help/*.css "$work/seeds/"
fi
echo "seeds: $(ls "$work/seeds" | wc -l) files in $work/seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Font set-up keeps what it caches for the process (the help browser draws text).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../tests/lsan.supp:print_suppressions=0}

status=0
"$fuzzer" \
    -max_total_time="$seconds" \
    -timeout=10 \
    -rss_limit_mb=2048 \
    "${options[@]}" \
    -max_len="$max_len" \
    -dict="$here/$target.dict" \
    -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 \
    "$@" \
    "$work/corpus" "$work/seeds" || status=$?

findings=$(find "$work/artifacts" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    echo "$0: $target fuzzer failed (exit $status, $findings finding(s) in $work/artifacts)" >&2
    echo "reproduce with: $fuzzer <artifact>" >&2
    exit 1
fi
echo "$target fuzzer: no findings in ${seconds} s; corpus grew to $(ls "$work/corpus" | wc -l) inputs"
