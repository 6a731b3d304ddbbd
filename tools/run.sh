#!/usr/bin/env bash
# Installs what building and running need (nothing when it is there), builds
# Pixmetra and its two command-line tools in build/release, and starts the
# program from its build folder, where the start animation and the help lie
# beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXMETRA_TESTS=OFF -DPIXMETRA_BENCH=OFF
cmake --build build/release
cd build/release/app
exec ./pixmetra "$@"
