#!/usr/bin/env bash
# Compiles res/help/ into res/help/Help.chm with Free Pascal's chmcmd
# (Debian package fp-utils). The build uses the committed Help.chm.
set -euo pipefail
cd "$(dirname "$0")/../../res/help"
chmcmd Help.hhp
