#!/usr/bin/env bash
# The layout of the code is checked by a machine, so nobody argues about it
# in review: every C++ file outside tests/ must read as clang-format
# (.clang-format beside this folder) writes it. Lists the files that do not
# and exits 1; `clang-format -i FILE` puts one right.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed (Debian package clang-format)" >&2; exit 2; }
status=0
while IFS= read -r file; do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        echo "not as clang-format writes it: $file" >&2
        status=1
    fi
done < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/')
[ "$status" -eq 0 ] && echo "The C++ files outside tests/ read as clang-format $(clang-format --version | grep -o '[0-9][0-9.]*' | head -1) writes them."
exit "$status"
