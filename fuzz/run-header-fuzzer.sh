#!/usr/bin/env bash
# Runs the header fuzzer of a build folder for a bounded time, starting from the
# sample headers the tests' seed writer produces. Exits non-zero on any finding
# (crash, failed check, sanitizer report, leak, timeout or memory blow-up);
# the input that caused it is left in BUILD/fuzz/header-run/artifacts.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 BUILD_DIR [SECONDS]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)

fuzzer=$build/fuzz/header_fuzzer
writer=$build/tests/header/header_seed_writer
for tool in "$fuzzer" "$writer"; do
    if [ ! -x "$tool" ]; then
        echo "$0: $tool is missing; build $build with -DPIXMETRA_FUZZ=ON -DPIXMETRA_TESTS=ON" >&2
        exit 2
    fi
done

work=$build/fuzz/header-run
rm -rf "$work"
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
"$writer" "$work/seeds"
echo "seeds: $(ls "$work/seeds" | wc -l) files in $work/seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
"$fuzzer" \
    -max_total_time="$seconds" \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -max_len=4096 \
    -dict="$here/header.dict" \
    -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 \
    "$work/corpus" "$work/seeds" || status=$?

findings=$(find "$work/artifacts" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    echo "$0: header fuzzer failed (exit $status, $findings finding(s) in $work/artifacts)" >&2
    echo "reproduce with: $fuzzer <artifact>" >&2
    exit 1
fi
echo "header fuzzer: no findings in ${seconds} s; corpus grew to $(ls "$work/corpus" | wc -l) inputs"
