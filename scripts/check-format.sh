#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it (the repository's .clang-format).
# Fix with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.cc')
else
    mapfile -t files < <(find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | sort)
fi
existing=()
for f in "${files[@]}"; do
    [ -f "$f" ] && existing+=("$f")
done
clang-format --dry-run --Werror "${existing[@]}"
echo "clang-format: ${#existing[@]} files, no differences"
