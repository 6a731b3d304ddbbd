#!/usr/bin/env bash
# Times pixmetra-calc --check over generated HEICs and camera DNGs beside
# exiftool -fast2 and ImageMagick's identify -ping over the same files:
#   bench/cli/run-raw-heic-benchmark.sh [build-dir] [count] [runs]
# count HEICs (heif-enc from libheif-examples, 50 distinct sizes, each
# copied to count/50 files) and count DNGs (cli_dng_folder_writer, every
# one its own size, a third of them turned). Each tool runs once untimed
# first, so each run reads from the page cache; the figure given is the
# fastest of the runs. identify reads a DNG only through the ufraw-batch
# delegate: without it, its DNG time is not taken.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench-cli}
count=${2:-1000}
runs=${3:-3}

for tool in identify convert exiftool heif-enc; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0: $tool is missing; tools/install-deps.sh installs it" >&2
        exit 2
    fi
done
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXMETRA_TESTS=OFF -DPIXMETRA_GUI=OFF >/dev/null
cmake --build "$build" --target pixmetra-calc cli_dng_folder_writer >/dev/null
calc=$build/tools/pixmetra-calc/pixmetra-calc

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/heic" "$folder/dng" "$folder/src"
"$build/bench/cli/cli_dng_folder_writer" "$folder/dng" "$count"
copies=$(( (count + 49) / 50 ))
made=0
for n in $(seq 0 49); do
    w=$(( 64 + n * 37 % 900 )) h=$(( 64 + n * 53 % 700 ))
    convert -size "${w}x${h}" gradient:navy-orange "$folder/src/$n.png"
    heif-enc -q 50 -o "$folder/src/$n.heic" "$folder/src/$n.png" >/dev/null
    for c in $(seq 1 "$copies"); do
        [ "$made" -lt "$count" ] || break
        cp "$folder/src/$n.heic" "$(printf '%s/heic/pic%04d.heic' "$folder" "$made")"
        made=$((made + 1))
    done
done
echo "pictures: $count HEICs ($(du -sh "$folder/heic" | cut -f1)), $count DNGs ($(du -sh "$folder/dng" | cut -f1))"

seconds() { date +%s.%N; }
best() {  # command...: the fastest of $runs runs in seconds
    "$@" >/dev/null 2>&1 || true
    local fastest=""
    for _ in $(seq "$runs"); do
        local start end
        start=$(seconds)
        "$@" >/dev/null 2>&1 || true
        end=$(seconds)
        fastest=$(awk -v a="$start" -v b="$end" -v f="$fastest" 'BEGIN { t = b - a; print (f == "" || t < f) ? t : f }')
    done
    echo "$fastest"
}

# The sizes must agree before the times mean anything; pixmetra-calc gives
# the upright size, exiftool the stored one and the orientation. exiftool
# -fast2 stops before a HEIC's item properties, so the check reads whole.
for kind in heic dng; do
    ours=$("$calc" --check --csv "$folder/$kind"/* | awk -F, '$4 == "A4" { print $1, $2 "x" $3 }')
    theirs=$(exiftool -q -f -p '$Directory/$FileName $ImageSize $Orientation#' "$folder/$kind"/* |
        awk '{ split($2, s, "x"); if ($3 >= 5 && $3 <= 8) print $1, s[2] "x" s[1]; else print $1, s[1] "x" s[2] }')
    if [ "$ours" != "$theirs" ]; then
        echo "$0: pixmetra-calc and exiftool disagree on the $kind sizes:" >&2
        diff <(echo "$ours") <(echo "$theirs") | head >&2
        exit 1
    fi
done
echo "sizes: pixmetra-calc and exiftool agree on all (turned ones counted upright)"

report() {  # label seconds [pictures]
    awk -v l="$1" -v t="$2" -v n="${3:-$count}" 'BEGIN { printf "%-34s %7.3f s (%7.1f us per picture)\n", l, t, t * 1e6 / n }'
}
check=$(best "$calc" --check "$folder"/heic/* "$folder"/dng/*)
exif=$(best exiftool -fast2 -q -ImageSize "$folder"/heic/* "$folder"/dng/*)
report "pixmetra-calc --check, both" "$check" $((2 * count))
report "exiftool -fast2, both" "$exif" $((2 * count))
for kind in heic dng; do
    report "pixmetra-calc --check, $kind" "$(best "$calc" --check "$folder/$kind"/*)"
    report "exiftool -fast2, $kind" "$(best exiftool -fast2 -q -ImageSize "$folder/$kind"/*)"
done
report "identify -ping, heic" "$(best identify -ping "$folder"/heic/*)"
if command -v ufraw-batch >/dev/null; then
    report "identify -ping, dng" "$(best identify -ping "$folder"/dng/*)"
else
    echo "identify -ping, dng: not taken (ImageMagick reads DNG through ufraw-batch, which is missing)"
fi
