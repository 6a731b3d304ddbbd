#!/usr/bin/env bash
# Prints a 6000 x 4000 JPEG on 20 x 30 cm at 300 dpi to PDF with
# pixmetra-print and, in the same run, with ImageMagick's convert resized to
# the same pixels; then a 100-megapixel photo on A4 (the paper turned to
# it) at 600 dpi and at 1200 dpi. Time and peak memory of each, with the
# core count.
#   bench/print/run-print-benchmark.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
runs=${2:-3}
print=$build/tools/pixmetra-print/pixmetra-print
photo=$build/bench/print/print_bench_photo
for program in "$print" "$photo"; do
    [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done
for tool in convert pdfimages /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

echo "cores: $(nproc)"
echo "writing the photos ..."
"$photo" 6000 4000 "$work/photo.jpg"
"$photo" 12248 8165 "$work/huge.jpg"
ls -l "$work"/*.jpg | awk '{print "  " $NF ": " $5 " bytes"}'

# best-of-N wall time and the peak resident memory of that run
measure() {  # label, command...
    local label=$1; shift
    local best="" memory=""
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || {
            echo "$label failed:"; cat "$work/err"; return 1; }
        read -r seconds kib <"$work/time"
        if [ -z "$best" ] || awk "BEGIN{exit !($seconds < $best)}"; then
            best=$seconds
            memory=$kib
        fi
    done
    printf '%-46s %6.2f s  %6d MiB peak\n' "$label" "$best" $((memory / 1024))
}

# 6000 x 4000 is landscape: the paper turns to 30 x 20 cm, 3543 x 2362 dots.
measure "pixmetra-print 20x30 cm, 300 dpi, PDF" \
    "$print" --mode paper-pixels --paper 20x30 --resolution 300 --pdf "$work/ours.pdf" "$work/photo.jpg"
pdfimages -list "$work/ours.pdf" | tail -n 1 | awk '{print "  image " $4 " x " $5 ", " $13 " x " $14 " ppi"}'
# Debian's ImageMagick policy forbids its PDF coder; its PDF/A writer is the
# same code and allowed.
target=pdf:
if ! convert -size 8x8 xc:white -density 300 "pdf:$work/probe.pdf" 2>/dev/null; then
    target=pdfa:
    echo "  (ImageMagick's policy refuses pdf:, so convert writes pdfa:)"
fi
measure "convert -resize 3543x2362 -density 300, PDF" \
    convert "$work/photo.jpg" -resize 3543x2362 -density 300 -quality 95 "$target$work/convert.pdf"
pdfimages -list "$work/convert.pdf" | tail -n 1 | awk '{print "  image " $4 " x " $5 ", " $13 " x " $14 " ppi"}'

for dpi in 600 1200; do
    measure "pixmetra-print 100 Mpx on A4, $dpi dpi, PDF" \
        "$print" --mode paper-pixels --paper A4 --resolution "$dpi" --pdf "$work/huge-$dpi.pdf" "$work/huge.jpg"
    pdfimages -list "$work/huge-$dpi.pdf" | tail -n 1 | awk '{print "  image " $4 " x " $5 ", " $13 " x " $14 " ppi"}'
done
