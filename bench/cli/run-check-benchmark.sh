#!/usr/bin/env bash
# Times pixmetra-calc --check over a folder of generated JPEGs beside
# ImageMagick's identify -ping over the same files and beside reading the
# first 4 KiB of each file (the floor: opening and reading, nothing else),
# and reports the ratios, on all cores and on two:
#   bench/cli/run-check-benchmark.sh [build-dir] [count] [runs]
# Both tools run once untimed first, so each run reads from the page cache;
# the figure given is the fastest of the runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench-cli}
count=${2:-1000}
runs=${3:-5}

if ! command -v identify >/dev/null; then
    echo "$0: identify (ImageMagick) is missing; tools/install-deps.sh installs it" >&2
    exit 2
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXMETRA_TESTS=OFF -DPIXMETRA_GUI=OFF >/dev/null
cmake --build "$build" --target pixmetra-calc cli_jpeg_folder_writer cli_first_bytes_reader >/dev/null
calc=$build/tools/pixmetra-calc/pixmetra-calc

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$build/bench/cli/cli_jpeg_folder_writer" "$folder" "$count"
echo "pictures: $count JPEGs, $(du -sh "$folder" | cut -f1) in $folder"

seconds() { date +%s.%N; }

best() {  # command...: the fastest of $runs runs in seconds
    "$@" >/dev/null
    local fastest=""
    for _ in $(seq "$runs"); do
        local start end
        start=$(seconds)
        "$@" >/dev/null
        end=$(seconds)
        fastest=$(awk -v a="$start" -v b="$end" -v f="$fastest" 'BEGIN { t = b - a; print (f == "" || t < f) ? t : f }')
    done
    echo "$fastest"
}

# Both tools must agree on every size before their times mean anything:
# identify reports the stored size and the orientation, pixmetra-calc the upright size.
ours=$("$calc" --check --csv "$folder"/*.jpg | awk -F, '$4 == "A4" { print $1, $2 "x" $3 }')
theirs=$(identify -ping -format '%d/%f %w %h %[EXIF:Orientation]\n' "$folder"/*.jpg 2>/dev/null |
    awk '{ if ($4 >= 5 && $4 <= 8) print $1, $3 "x" $2; else print $1, $2 "x" $3 }')
if [ "$ours" != "$theirs" ]; then
    echo "$0: pixmetra-calc and identify disagree on the sizes:" >&2
    diff <(echo "$ours") <(echo "$theirs") | head >&2
    exit 1
fi
echo "sizes: pixmetra-calc and identify agree on all $count (turned photos counted upright)"

check=$(best "$calc" --check "$folder"/*.jpg)
ping=$(best identify -ping "$folder"/*.jpg)
floor=$(best "$build/bench/cli/cli_first_bytes_reader" "$folder"/*.jpg)
two=$(best taskset -c 0,1 "$calc" --check "$folder"/*.jpg)
awk -v c="$check" -v p="$ping" -v f="$floor" -v t="$two" -v n="$count" 'BEGIN {
    printf "pixmetra-calc --check: %.3f s (%.1f us per picture, every paper, two fits each)\n", c, c * 1e6 / n
    printf "  on two cores:        %.3f s\n", t
    printf "identify -ping:        %.3f s (%.1f us per picture)\n", p, p * 1e6 / n
    printf "first 4 KiB of each:   %.3f s (%.1f us per picture)\n", f, f * 1e6 / n
    printf "ratio check / identify -ping: %.3f (target: at most 1)\n", c / p
    printf "ratio check / first 4 KiB:    %.3f (target: at most 2); on two cores %.3f\n", c / f, t / f
}'
