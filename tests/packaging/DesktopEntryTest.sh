#!/usr/bin/env bash
# Checks the desktop entry as a desktop reads it: valid, started from the
# search path once with all the files to open (%F: several open one print
# check, not one window each) and no working folder of its own, the
# picture types it opens, German names with English translations, and the
# window class that ties the window to it.
# Usage: DesktopEntryTest.sh ENTRY.desktop
set -euo pipefail
entry=$1
fail() { echo "desktop entry $(basename "$entry"): $*" >&2; exit 1; }

desktop-file-validate "$entry" || fail "is not valid"
! grep -q '^Path=' "$entry" || fail "sets a working folder"
grep -qx 'Exec=pixmetra %F' "$entry" || fail "does not start one pixmetra with all the files to open"
grep -qx 'TryExec=pixmetra' "$entry" || fail "does not look for pixmetra on the search path"
grep -qx 'Icon=pixmetra' "$entry" || fail "names another icon"
types=$(sed -n 's/^MimeType=//p' "$entry")
for type in image/jpeg image/png image/gif image/bmp image/tiff image/webp image/heif image/avif; do
    [[ ";$types" == *";$type;"* ]] || fail "does not open $type"
done
grep -qx 'GenericName=Fotodruck-Planer' "$entry" || fail "has no German generic name"
grep -qx 'GenericName\[en\]=Photo print planner' "$entry" || fail "has no English generic name"
grep -q '^Comment=.*Papiergrösse' "$entry" || fail "has no German comment"
grep -q '^Comment\[en\]=' "$entry" || fail "has no English comment"
grep -qx 'StartupWMClass=pixmetra' "$entry" || fail "names no window class"
echo "desktop entry $(basename "$entry"): fine"
