#!/usr/bin/env bash
# Installs what building and running need (nothing when it is there), builds
# Pixmetra and its command-line tools (pixmetra-calc, pixmetra-print,
# pixmetra-gifinfo) in build/release, and starts the
# program, which finds its start animation and help beside itself in its
# build folder. Arguments go to the program (tools/run.sh BILD opens a
# picture, named from the folder run.sh was started in).
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."
root=$PWD
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXMETRA_TESTS=OFF -DPIXMETRA_BENCH=OFF
cmake --build build/release
cd "$here"
exec "$root/build/release/app/pixmetra" "$@"
