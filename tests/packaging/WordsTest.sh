#!/usr/bin/env bash
# Holds every text the program shows beyond its original form and messages
# to one word for each thing: the help book, the German and English man
# pages, the desktop entry and metainfo, every program's --help and the
# window's own strings in app/. The mode is "Modus" (never "Art" or
# "Betriebsart"), tied once in the help to the window's "bekannte
# Bilddaten"; the help window is the "Pixmetra-Hilfe"; a percentage is
# written "10.6 %"; a size is written with the decimal point the form reads.
# Usage: WordsTest.sh SOURCE-ROOT PROGRAM...
set -euo pipefail
root=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "words: $*" >&2; exit 1; }

# One file per text, named for where it comes from.
texts=$scratch/texts
mkdir -p "$texts"
for file in "$root"/res/help/*.html "$root"/res/help/toc.hhc "$root"/res/help/Help.hhp \
            "$root"/packaging/man/*.1 "$root"/packaging/man/en/*.1 \
            "$root"/packaging/pixmetra.desktop.in "$root"/packaging/*.metainfo.xml.in; do
    out=$texts/${file#"$root"/}.txt
    mkdir -p "$(dirname "$out")"
    # The book is Windows-1252, as its compiler wants it.
    case $file in
        */res/help/*) iconv -f WINDOWS-1252 -t UTF-8 "$file" >"$out" ;;
        *) cp "$file" "$out" ;;
    esac
done
for program in "$@"; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help >"$texts/$(basename "$program")--help.txt"
done
# The window's strings: every literal of the Qt code.
find "$root/app" -name '*.cpp' -print0 | xargs -0 grep -ohE '"([^"\\]|\\.)*"' >"$texts/app-strings.txt"
count=$(find "$texts" -type f | wc -l)
[ "$count" -gt 20 ] || fail "found only $count texts"

# Each rule: a pattern no text may hold, and why.
check() {
    local pattern=$1 why=$2
    if grep -rnP "$pattern" "$texts" >"$scratch/hits"; then
        sed "s|$texts/||" "$scratch/hits" >&2
        fail "$why"
    fi
}
check '\bBetriebsart\b' 'the mode is "Modus"'
check '\b(Art|Arten)\b' 'the mode is "Modus", not "Art"'
check 'Pixmetra Hilfe' 'the help is the "Pixmetra-Hilfe"'
check '(?<!%)[0-9]%(?![0-9])' 'a percentage has a space before "%": "10.6 %"'
check '[0-9],[0-9]+(&nbsp;| |\\ )?%' 'a percentage has a decimal point: "10.6 %"'
check '[0-9],[0-9]+(&nbsp;| |\\ )?(cm|mm|Zoll|dpi|inch|in\b|x\b)' 'a size has the decimal point the form reads'
check '\b[0-9]+,[0-9]+ x [0-9]' 'a size has the decimal point the form reads'

# The book names its title and ties the mode to the window's label once.
grep -qx 'Title=Pixmetra-Hilfe' "$texts/res/help/Help.hhp.txt" || fail "the book is not titled \"Pixmetra-Hilfe\""
tied=$(cat "$texts"/res/help/*.html.txt | tr '\n' ' ' | grep -oP 'Modus[^.<]*(<b>)?bekannte Bilddaten' | wc -l)
[ "$tied" -ge 1 ] || fail "the help never says that the mode is what \"bekannte Bilddaten\" holds"
grep -q 'Modus' "$texts/pixmetra--help.txt" || fail "pixmetra --help does not say \"Modus\""
echo "words: $count texts hold one word for each thing"
