#!/usr/bin/env bash
# Runs a command on a virtual 1920 x 1080 screen of its own, under openbox,
# with Qt on X11: real key events from xdotool, a real window manager's
# frame. Xvfb picks a free display; both servers end with the command.
# Usage: UnderXvfb.sh COMMAND [ARG...]
set -euo pipefail
scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
# openbox keeps a log and the program its settings under the home folder:
# a home of the run's own, never the user's.
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$scratch/display")

# openbox runs its start-up command once it manages the screen.
openbox --sm-disable --startup "touch $scratch/managing" >"$scratch/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    [ -e "$scratch/managing" ] && break
    sleep 0.1
done
[ -e "$scratch/managing" ] || { cat "$scratch/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb
# Widgets need no OpenGL; without it no GL driver is loaded.
export QT_XCB_GL_INTEGRATION=none
status=0
"$@" || status=$?
exit "$status"
