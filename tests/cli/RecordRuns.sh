#!/bin/sh
# Runs the calls of a case list against one command-line tool and writes,
# for each, its stdout, stderr and exit status; with a third argument the
# record is compared against it instead.
#   RecordRuns.sh PROGRAM CASES [EXPECTED]
set -eu
program=$1
cases=$2
expected=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/MakePictures.py" "$work/bilder"
record="$work/record.txt"
: >"$record"
# The messages must not follow the caller's language or a display.
export LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=offscreen
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
name=$(basename "$program")
while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in '' | '#'*) continue ;; esac
    if [ "$line" = "(none)" ]; then
        set --
    else
        eval "set -- $line"
    fi
    status=0
    (cd "$work/bilder" && "$program" "$@" >"$work/out" 2>"$work/err") || status=$?
    {
        printf '### %s %s\n' "$name" "$line"
        printf -- '--- stdout\n'
        cat "$work/out"
        printf -- '--- stderr\n'
        cat "$work/err"
        printf -- '--- exit %s\n' "$status"
        if [ -f "$work/bilder/blatt.pdf" ]; then
            printf -- '--- blatt.pdf\n'
            grep -a -o '/[A-Za-z]*Box \[[^]]*\]' "$work/bilder/blatt.pdf" || true
            rm -f "$work/bilder/blatt.pdf"
        fi
    } >>"$record"
done <"$cases"
# A new release number is no change of behaviour.
sed -i -E 's/^(pixmetra-(calc|print)) [0-9][0-9A-Za-z.~+-]*$/\1 VERSION/' "$record"
if [ -z "$expected" ]; then
    cat "$record"
    exit 0
fi
if ! diff -u "$expected" "$record"; then
    echo "$name: the record above differs from $expected" >&2
    exit 1
fi
