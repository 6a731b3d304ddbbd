#!/usr/bin/env bash
# Fails when a C++ file of the tree is not in the tree's .clang-format style,
# naming each such file; with --fix, formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
# One clang-format for many files, on every core: starting one per file
# costs more than the check itself. Only when that fails are the files
# checked one by one, to name them.
if printf '%s\0' "${files[@]}" |
    xargs -0 -n 64 -P "$(nproc)" clang-format --dry-run -Werror > /dev/null 2>&1; then
    echo "all ${#files[@]} C++ files in the tree's style"
    exit 0
fi
unformatted=()
for file in "${files[@]}"; do
    if ! clang-format --dry-run -Werror "$file" > /dev/null 2>&1; then
        unformatted+=("$file")
    fi
done
if [ "${#unformatted[@]}" -ne 0 ]; then
    echo "not in the tree's .clang-format style (tools/check-format.sh --fix formats them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "all ${#files[@]} C++ files in the tree's style"
