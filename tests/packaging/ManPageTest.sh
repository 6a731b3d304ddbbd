#!/usr/bin/env bash
# Renders a man page with man -l as a user's man shows it and holds it
# against the program's --help: umlauts shown as such (no "??"), the
# sections, and an entry for every option --help lists.
# Usage: ManPageTest.sh PAGE.1.gz PROGRAM
set -euo pipefail
page=$1
program=$2
name=$(basename "$program")
fail() { echo "man page of $name: $*" >&2; exit 1; }

# --help needs no display.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help) || fail "--help failed"

locales=(C.UTF-8)
if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then locales+=(de_DE.UTF-8); fi
for loc in "${locales[@]}"; do
    text=$(LC_ALL=$loc MANWIDTH=80 man -l "$page" 2>"$page.err") || fail "man -l failed under $loc"
    [ ! -s "$page.err" ] || { cat "$page.err" >&2; fail "man warns under $loc"; }
    if grep -n '??' <<<"$text" >&2; then fail "shows ?? under $loc"; fi
    grep -q '[äöü]' <<<"$text" || fail "shows no umlaut under $loc"
    grep -qE "^ +$name +- +[[:alpha:]]" <<<"$text" || fail "has no name line under $loc"
    for section in BEZEICHNUNG ÜBERSICHT BESCHREIBUNG OPTIONEN EXIT-STATUS BEISPIELE; do
        grep -qx "$section" <<<"$text" || fail "has no section $section under $loc"
    done
    grep -qE "^ +$name( |$)" <<<"$(sed -n '/^ÜBERSICHT$/,/^[A-Z]/p' <<<"$text")" ||
        fail "its synopsis does not start with $name"
    options=$(sed -n '/^OPTIONEN$/,/^[^ ]/p' <<<"$text")
    # Options are the help's indented lines that start with "-": "  -h, --help  text".
    listed=$(grep -E '^ +-' <<<"$help" | sed -E 's/^ +//; s/  .*//' | tr ',' '\n' | awk '{print $1}')
    [ -n "$listed" ] || fail "--help lists no options"
    for option in $listed; do
        grep -qE "^       ([^ ]+, )*$option( |,|$)" <<<"$options" || fail "has no entry for $option under $loc"
    done
done
rm -f "$page.err"
echo "man page of $name: fine ($(wc -w <<<"$listed") options)"
