#!/usr/bin/env bash
# Draws the help book's pictures and compiles res/help/ into res/help/Help.chm
# with Free Pascal's chmcmd (Debian package fp-utils). The build uses the
# committed Help.chm, so only whoever changes the book needs chmcmd.
set -euo pipefail
cd "$(dirname "$0")"
python3 make_help_pictures.py
cd ../../res/help
chmcmd Help.hhp
