#!/usr/bin/env bash
# Lists a folder of generated JPEGs in the print check window, with
# pixmetra-calc --check and with exiftool -fast2, in one run, on two cores:
#   bench/printcheck/run-printcheck-benchmark.sh [build-dir] [count] [runs]
# The window must list 10 000 files in under 2 s and answer keys meanwhile.
# Every tool reads the folder once untimed first, so each run reads from the
# page cache; the figure given is the fastest of the runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench-printcheck}
count=${2:-10000}
runs=${3:-3}
target_ms=2000

if ! command -v exiftool >/dev/null; then
    echo "$0: exiftool is missing; tools/install-deps.sh installs it" >&2
    exit 2
fi
cores="taskset -c 0,1"
command -v taskset >/dev/null || cores=""
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXMETRA_TESTS=OFF >/dev/null
cmake --build "$build" --target pixmetra-calc print_check_bench >/dev/null
calc=$build/tools/pixmetra-calc/pixmetra-calc
bench=$build/bench/printcheck/print_check_bench
export QT_QPA_PLATFORM=offscreen

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$bench" write "$folder" "$count"
echo "pictures: $count JPEGs, $(du -sh "$folder" | cut -f1) in $folder; cores: ${cores:-all}"

seconds() { date +%s.%N; }
best() {  # command...: the fastest of $runs runs in seconds
    $cores "$@" >/dev/null 2>&1
    local fastest=""
    for _ in $(seq "$runs"); do
        local start end
        start=$(seconds)
        $cores "$@" >/dev/null 2>&1
        end=$(seconds)
        fastest=$(awk -v a="$start" -v b="$end" -v f="$fastest" 'BEGIN { t = b - a; print (f == "" || t < f) ? t : f }')
    done
    echo "$fastest"
}

# The sizes must agree before the times mean anything: exiftool gives the
# stored size and the orientation, pixmetra-calc the upright size.
ours=$("$calc" --check -r --csv --no-header --papers A4 "$folder" | awk -F, '{ print $1, $2 "x" $3 }' | sort)
theirs=$(exiftool -fast2 -q -q -f -r -n -p '$Directory/$FileName $ImageWidth $ImageHeight $Orientation' "$folder" |
    awk '{ if ($4 >= 5 && $4 <= 8) print $1, $3 "x" $2; else print $1, $2 "x" $3 }' | sort)
if [ "$ours" != "$theirs" ]; then
    echo "$0: pixmetra-calc and exiftool disagree on the sizes:" >&2
    diff <(echo "$ours") <(echo "$theirs") | head >&2
    exit 1
fi
echo "sizes: pixmetra-calc and exiftool agree on all $count (turned photos counted upright)"

# The window: its own report of the fastest run.
window_line=""
window_ms=""
for _ in $(seq "$runs"); do
    line=$($cores "$bench" window "$folder")
    ms=$(echo "$line" | sed -n 's/.* rows in \([0-9]*\) ms.*/\1/p')
    if [ -z "$window_ms" ] || [ "$ms" -lt "$window_ms" ]; then
        window_ms=$ms
        window_line=$line
    fi
done
check=$(best "$calc" --check -r "$folder")
exif=$(best exiftool -fast2 -q -q -r -ImageSize -Orientation "$folder")
echo "$window_line"
awk -v w="$window_ms" -v c="$check" -v e="$exif" -v n="$count" 'BEGIN {
    printf "print check window:     %.3f s (%.1f us per picture, every preset bordered and cut)\n", w / 1000, w * 1000 / n
    printf "pixmetra-calc --check:  %.3f s (%.1f us per picture)\n", c, c * 1e6 / n
    printf "exiftool -fast2:        %.3f s (%.1f us per picture)\n", e, e * 1e6 / n
}'
if [ "$window_ms" -ge "$target_ms" ]; then
    echo "$0: the window took $window_ms ms for $count files (target: under $target_ms ms)" >&2
    exit 1
fi
echo "target: under $target_ms ms for the window: met"
