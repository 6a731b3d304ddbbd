#!/usr/bin/env bash
# Checks a built pixmetra .deb: lintian finds no error and no warning, its
# file list, its dependencies against the libraries its programs load (each
# named once), the desktop entry and metainfo with the desktop's validators,
# the German and English man pages, and that the unpacked program comes up
# offscreen and stays up until it is told to quit.
# Usage: packaging/check-package.sh PACKAGE.deb
set -euo pipefail
deb=$(readlink -f "$1")
repo=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

# Informational tags stay visible; overridden ones are listed with their reason.
lintian --fail-on error,warning --display-info --pedantic --show-overrides "$deb" || fail "lintian reports an error or a warning"

dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root
app=invalid.pixmetra.Pixmetra

# The file list: exactly these files and links, nothing else.
expected=(
    ./usr/bin/pixmetra
    ./usr/bin/pixmetra-calc
    ./usr/bin/pixmetra-gifinfo
    ./usr/bin/pixmetra-print
    ./usr/lib/pixmetra/Help.chm
    ./usr/lib/pixmetra/animation.gif
    ./usr/lib/pixmetra/pixmetra
    ./usr/share/applications/$app.desktop
    ./usr/share/doc/pixmetra/changelog.gz
    ./usr/share/doc/pixmetra/copyright
    ./usr/share/lintian/overrides/pixmetra
    ./usr/share/metainfo/$app.metainfo.xml
    ./usr/share/man/de/man1/pixmetra.1.gz
    ./usr/share/man/de/man1/pixmetra-calc.1.gz
    ./usr/share/man/de/man1/pixmetra-gifinfo.1.gz
    ./usr/share/man/de/man1/pixmetra-print.1.gz
    ./usr/share/man/man1/pixmetra.1.gz
    ./usr/share/man/man1/pixmetra-calc.1.gz
    ./usr/share/man/man1/pixmetra-gifinfo.1.gz
    ./usr/share/man/man1/pixmetra-print.1.gz
    ./usr/share/pixmetra/screenshots/pixmetra-window.png
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/pixmetra.png")
done
expected+=(./usr/share/icons/hicolor/scalable/apps/pixmetra.svg)
actual=$(cd "$root" && find . ! -type d | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
    diff <(echo "$wanted") <(echo "$actual") >&2 || true
    fail "file list differs (< expected, > in package)"
fi
[ "$(readlink "$root/usr/bin/pixmetra")" = "../lib/pixmetra/pixmetra" ] || fail "bin/pixmetra is not the link to the program"
cmp -s "$root/usr/lib/pixmetra/Help.chm" "$repo/res/help/Help.chm" || fail "Help.chm is not the committed help"

# Dependencies: the named run-time pieces, and a package for every library
# the programs and the Qt plugins they load need.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
has_dep() {
    local name
    name=$(printf '%s' "$1" | sed 's/[+.]/\\&/g')
    grep -qE "[ ,|]$name( \([^)]*\))? *[,|]" <<<", $depends,"
}
# libheif comes in through the tools' NEEDED entries: the program opens it
# on its first HEIF picture and must not link it, which slows its start.
for p in libqt6widgets6 libqt6gui6 libqt6core6 qt6-image-formats-plugins qt6-translations-l10n libchm1 \
         libjpeg62-turbo libc6 libstdc++6 libheif1; do
    has_dep "$p" || fail "Depends lacks $p"
done
if objdump -p "$root/usr/lib/pixmetra/pixmetra" | grep -qE 'NEEDED +libheif'; then
    fail "the program links libheif, which it opens when first needed"
fi
names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ +//; s/[ (].*//' | sort)
[ -z "$(uniq -d <<<"$names")" ] || fail "Depends names $(uniq -d <<<"$names" | tr '\n' ' ')more than once"
libraries=$(ldconfig -p)
for binary in usr/lib/pixmetra/pixmetra usr/bin/pixmetra-calc usr/bin/pixmetra-gifinfo usr/bin/pixmetra-print; do
    for lib in $(objdump -p "$root/$binary" | awk '/NEEDED/ {print $2}'); do
        path=$(awk -v l="$lib" '$1 == l && /x86-64/ {print $NF; exit}' <<<"$libraries")
        [ -n "$path" ] || path=$(awk -v l="$lib" '$1 == l {print $NF; exit}' <<<"$libraries")
        [ -n "$path" ] || fail "$binary needs $lib, which is not installed here"
        owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null || dpkg -S "$path")
        owner=${owner%%:*}
        has_dep "$owner" || fail "$binary needs $lib from $owner, which Depends lacks"
    done
done

# The desktop entry as a desktop reads it.
"$repo/tests/packaging/DesktopEntryTest.sh" "$root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml"
grep -q 'xml:lang="de"' "$root/usr/share/metainfo/$app.metainfo.xml" || fail "metainfo has no German summary"
[[ "$(file -b "$root/usr/share/pixmetra/screenshots/pixmetra-window.png")" == "PNG image data"* ]] ||
    fail "screenshot is no PNG"

# The German pages for a German locale, the English ones for every other;
# each renders without a warning.
for page in pixmetra pixmetra-calc pixmetra-gifinfo pixmetra-print; do
    for dir in de/man1 man1; do
        file=$root/usr/share/man/$dir/$page.1.gz
        text=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>"$scratch/man.err")
        [ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err" >&2; fail "man warns on $dir/$page"; }
        grep -qE "^ +$page +- " <<<"$text" || fail "man page $dir/$page has no name line"
        [ "$(wc -l <<<"$text")" -gt 15 ] || fail "man page $dir/$page holds no help text"
    done
    grep -qx 'BESCHREIBUNG' <<<"$(MANWIDTH=80 man -l "$root/usr/share/man/de/man1/$page.1.gz")" ||
        fail "de/man1/$page is not the German page"
    grep -qx 'DESCRIPTION' <<<"$(MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz")" ||
        fail "man1/$page is not the English page"
done

# The unpacked tools run.
"$root/usr/bin/pixmetra-calc" --mode pixels-dpi --pixels 3000x2000 --dpi 300x300 | grep '25.40 x 16.93' >/dev/null ||
    fail "unpacked pixmetra-calc gives a wrong result"
"$root/usr/bin/pixmetra-gifinfo" "$root/usr/lib/pixmetra/animation.gif" | grep '^frames: ' >/dev/null ||
    fail "unpacked pixmetra-gifinfo does not read the start animation"
# pixmetra-print writes a PDF of the planned paper without a display.
convert -size 300x200 xc:gray "$scratch/photo.jpg"
env -u DISPLAY QT_QPA_PLATFORM=offscreen "$root/usr/bin/pixmetra-print" --mode paper-pixels --paper 10x15 \
    --pdf "$scratch/sheet.pdf" "$scratch/photo.jpg" >/dev/null || fail "unpacked pixmetra-print fails"
pdfinfo "$scratch/sheet.pdf" | grep -q '^Page size: *425.197 x 283.465 pts' ||
    fail "unpacked pixmetra-print writes a page of the wrong size"

# The unpacked program answers --version without a display, comes up from
# any folder and keeps running until timeout ends it (exit status 124); an
# earlier end is a failure.
[ "$(env -u DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/pixmetra" --version)" = "pixmetra $(dpkg-deb -f "$deb" Version)" ] ||
    fail "the unpacked program does not tell its version"
log=$scratch/pixmetra.log
status=0
(cd "$scratch" && QT_QPA_PLATFORM=offscreen timeout 5 "$root/usr/bin/pixmetra" >"$log" 2>&1) ||
    status=$?
if [ "$status" -ne 124 ]; then
    cat "$log" >&2
    fail "the unpacked program ended with status $status before it was told to quit"
fi
# A HEIF picture at start opens libheif, which the program does not link.
convert -size 64x48 xc:orange "$scratch/photo.png"
heif-enc -q 80 -o "$scratch/photo.heic" "$scratch/photo.png" >/dev/null
status=0
(cd "$scratch" && QT_QPA_PLATFORM=offscreen timeout 5 "$root/usr/bin/pixmetra" photo.heic >"$log" 2>&1) ||
    status=$?
if [ "$status" -ne 124 ] || grep -q 'HEIF' "$log"; then
    cat "$log" >&2
    fail "the unpacked program does not open a HEIF picture (status $status)"
fi
echo "package check: $(basename "$deb") is fine"
