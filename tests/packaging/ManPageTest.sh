#!/usr/bin/env bash
# Renders a man page with man -l as a user's man shows it and holds it
# against the program's --help: no warning from man and groff, umlauts shown
# as such (no "??"), the sections of its language, an entry for every option
# --help lists, and the other programs named under its "see also". An
# English page says what the German one says: the same option entries, the
# same examples and the same pages referred to.
# Usage: ManPageTest.sh PAGE.1.gz PROGRAM de|en PROGRAM,PROGRAM,... [GERMAN-PAGE.1.gz]
set -euo pipefail
page=$1
program=$2
language=$3
IFS=, read -r -a programs <<<"$4"
german=${5:-}
name=$(basename "$program")
fail() { echo "man page ($language) of $name: $*" >&2; exit 1; }

# --help needs no display.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help) || fail "--help failed"

if [ "$language" = de ]; then
    sections=(BEZEICHNUNG ÜBERSICHT BESCHREIBUNG OPTIONEN EXIT-STATUS BEISPIELE "SIEHE AUCH")
else
    sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO")
fi
synopsis=${sections[1]}
optionsSection=${sections[3]}
seeAlso=${sections[6]}

render() { LC_ALL=$1 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$2"; }
# The options each entry of the options section names (the line after .TP
# in the source), and the example lines of a rendered page.
entries() {
    zcat -f "$1" | sed -n "/^\.SH $2\$/,/^\.S[HS] /p" | awk '/^\.TP/ { getline; print }' |
        sed 's/\\-/-/g' | grep -oE '(^|[ "])--?[a-z][a-z-]*' | tr -d ' "'
}
examples() { sed -n "/^$2\$/,/^[^ ]/p" <<<"$1" | grep -E '^ {14}' | sed -E 's/^ +//'; }

locales=(C.UTF-8)
if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then locales+=(de_DE.UTF-8); fi
for loc in "${locales[@]}"; do
    text=$(render "$loc" "$page" 2>"$page.err") || fail "man -l failed under $loc"
    [ ! -s "$page.err" ] || { cat "$page.err" >&2; fail "man warns under $loc"; }
    if grep -n '??' <<<"$text" >&2; then fail "shows ?? under $loc"; fi
    if [ "$language" = de ]; then
        grep -q '[äöü]' <<<"$text" || fail "shows no umlaut under $loc"
    fi
    grep -qE "^ +$name +- +[[:alpha:]]" <<<"$text" || fail "has no name line under $loc"
    for section in "${sections[@]}"; do
        grep -qx "$section" <<<"$text" || fail "has no section $section under $loc"
    done
    grep -qE "^ +$name( |$)" <<<"$(sed -n "/^$synopsis\$/,/^[A-Z]/p" <<<"$text")" ||
        fail "its synopsis does not start with $name"
    options=$(sed -n "/^$optionsSection\$/,/^[^ ]/p" <<<"$text")
    # Options are the help's indented lines that start with "-": "  -h, --help  text".
    listed=$(grep -E '^ +-' <<<"$help" | sed -E 's/^ +//; s/  .*//' | tr ',' '\n' | awk '{print $1}')
    [ -n "$listed" ] || fail "--help lists no options"
    for option in $listed; do
        grep -qE "^       ([^ ]+, )*$option( |,|$)" <<<"$options" || fail "has no entry for $option under $loc"
    done
    others=$(sed -n "/^$seeAlso\$/,\$p" <<<"$text")
    for other in "${programs[@]}"; do
        [ "$other" = "$name" ] || grep -q "$other(1)" <<<"$others" || fail "does not refer to $other(1)"
    done
done
if [ -n "$german" ]; then
    original=$(render C.UTF-8 "$german")
    [ "$(entries "$page" OPTIONS)" = "$(entries "$german" OPTIONEN)" ] ||
        fail "its option entries differ from the German page's: $(diff <(entries "$german" OPTIONEN) <(entries "$page" OPTIONS) | tr '\n' ' ')"
    [ -n "$(entries "$page" OPTIONS)" ] || fail "has no option entries"
    [ "$(examples "$text" EXAMPLES)" = "$(examples "$original" BEISPIELE)" ] || fail "its examples differ from the German page's"
    refs() { sed -n "/^$2\$/,\$p" <<<"$1" | grep -oE '[a-z-]+\([0-9]\)' | sort; }
    [ "$(refs "$text" "SEE ALSO")" = "$(refs "$original" "SIEHE AUCH")" ] || fail "refers to other pages than the German page"
fi
rm -f "$page.err"
echo "man page ($language) of $name: fine ($(wc -w <<<"$listed") options)"
