#!/usr/bin/env bash
# Times codarvine-convert over one million EM4100 codes read from standard input, in csv and in json.
# Usage: bench/convert_batch.sh [RUNS]   (default 5 runs per format; prints the medians)
# Builds the release configuration in build/h-bench (or times the program named by CONVERT); the values go to
# build/bench/values.txt (fixed seed, so every run and every machine converts the same values).
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-5}"
build=build/h-bench
values=build/bench/values.txt
count=1000000

if [ -n "${CONVERT:-}" ]; then
    convert="$CONVERT" # another build to compare, e.g. CONVERT=/tmp/old/codarvine-convert bench/convert_batch.sh
else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target codarvine-convert >/dev/null
    convert="$build/src/app/codarvine-convert"
fi

mkdir -p "$(dirname "$values")"
if [ ! -s "$values" ] || [ "$(wc -l <"$values")" -ne "$count" ]; then
    python3 - "$values" "$count" <<'PY'
import random, sys
# EM4100 codes as people type them: mostly all 10 digits, some in lower case, some short (completed with "x"),
# a few with "x" for a digit they could not read.
path, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(20240611)
with open(path, "w") as out:
    for _ in range(count):
        kind = rng.random()
        code = "%010X" % rng.getrandbits(40)
        if kind < 0.15:
            code = code.lower()
        elif kind < 0.25:
            code = code[: rng.randint(4, 9)]
        elif kind < 0.30:
            i = rng.randrange(10)
            code = code[:i] + "x" + code[i + 1 :]
        out.write(code + "\n")
PY
fi

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "values: $count EM4100 codes from $values, typed into Hex (the default standard is EM4100)"
# Wall time is what a user waits; CPU time (user + system) is the program's own share when other work shares the
# cores. Both as medians of the runs.
timing=$(mktemp)
trap 'rm -f "$timing"' EXIT
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for format in csv json; do
    walls=()
    cpus=()
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -f '%e %U %S' -o "$timing" "$convert" --format "$format" <"$values" >/dev/null
        read -r wall user sys <"$timing"
        walls+=("$wall")
        cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')")
    done
    wall=$(printf '%s\n' "${walls[@]}" | median)
    cpu=$(printf '%s\n' "${cpus[@]}" | median)
    awk -v f="$format" -v n="$count" -v w="$wall" -v c="$cpu" -v ws="${walls[*]}" -v cs="${cpus[*]}" 'BEGIN {
        printf "%-4s wall s: %s  median %.2f s = %.0f values/s\n", f, ws, w, n / w
        printf "%-4s cpu s:  %s  median %.2f s = %.0f values/s\n", f, cs, c, n / c
    }'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
