#!/usr/bin/env bash
# Installs what is missing, builds Pixmetra and starts it from its build
# folder, where the start animation lies beside the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXMETRA_TESTS=OFF -DPIXMETRA_BENCH=OFF
cmake --build build/release --target pixmetra
cd build/release/app
exec ./pixmetra "$@"
