#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over every source file of src/, with the compile commands of a
# configured build (default build/asan, whose generated Qt files must exist: build it first). Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/asan}"
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure and build first" >&2; exit 1; }
mapfile -t files < <(find "$PWD/src" -name '*.cpp' | sort)
# Windows-only sources are not in a Linux build's compile commands.
checked=()
for f in "${files[@]}"; do
    grep -q "\"file\": \"$f\"" "$build/compile_commands.json" && checked+=("$f")
done
# clang cannot read gcc's precompiled headers: it is given the compile commands without them (each source includes
# what it uses anyway), and without the warning options that only gcc knows (the sanitizer build's).
mkdir -p "$build/tidy"
python3 - "$build/compile_commands.json" "$build/tidy/compile_commands.json" <<'PY'
import json, re, sys
commands = json.load(open(sys.argv[1], encoding="utf-8"))
for entry in commands:
    if "command" in entry:
        entry["command"] = re.sub(r" -include \S*cmake_pch\.hxx| -Winvalid-pch| -Wno-stringop-overflow", "",
                                  entry["command"])
    if "arguments" in entry:
        args, kept = entry["arguments"], []
        i = 0
        while i < len(args):
            if args[i] == "-include" and i + 1 < len(args) and args[i + 1].endswith("cmake_pch.hxx"):
                i += 2
                continue
            if args[i] not in ("-Winvalid-pch", "-Wno-stringop-overflow"):
                kept.append(args[i])
            i += 1
        entry["arguments"] = kept
json.dump(commands, open(sys.argv[2], "w", encoding="utf-8"), indent=1)
PY
set +e
run-clang-tidy -quiet -j 2 -p "$build/tidy" "${checked[@]}" 2>&1 | sed -e 's/\x1b\[[0-9;]*m//g' >"$build/clang-tidy.log"
status=${PIPESTATUS[0]}
set -e
if grep -E "(warning|error): " "$build/clang-tidy.log"; then
    echo "clang-tidy: findings above (full log: $build/clang-tidy.log)" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    tail -n 20 "$build/clang-tidy.log" >&2
    echo "clang-tidy did not run through (exit $status)" >&2
    exit 1
fi
echo "clang-tidy: ${#checked[@]} files of src/, no findings"
