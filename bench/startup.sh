#!/usr/bin/env bash
# Start-up of the window to visible, and its peak memory, against a bare Qt Widgets window with one line edit built
# the same way (bench/bare_window.cpp), under one Xvfb of their own, in alternating runs.
# Usage: bench/startup.sh [RUNS]   (default 9 runs of each; prints every run and the medians)
# Visible: the first drawing into the program's mapped top-level window (bench/startup_probe.cpp, X DAMAGE), from
# just before the program is started. Peak memory: the largest resident set, with the program left running for
# 1.5 s after it became visible (the first detection ticks included), then ended.
# APP=path/to/codarvine-rfid times another build the same way.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-9}"
build=build/h-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target codarvine-rfid bench_bare_window startup_probe >/dev/null
app="${APP:-$build/src/app/codarvine-rfid}"

echo "machine: $(nproc) cores, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
results=$(mktemp)
trap 'rm -f "$results"' EXIT
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
tests/x11/xvfb-run.sh bash -c '
    for ((i = 0; i < '"$runs"'; i++)); do
        echo "bare $('"$build"'/bench/startup_probe '"$build"'/bench/bench_bare_window 2>/dev/null)"
        echo "app $('"$build"'/bench/startup_probe '"$app"' 2>/dev/null)"
    done' >"$results"
cat "$results"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
awk '
    function median(a, n,    i, j, t) {
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { who = $1; n[who]++; visible[who, n[who]] = $3; rss[who, n[who]] = $7 }
    END {
        for (w in n) {
            for (i = 1; i <= n[w]; i++) { v[i] = visible[w, i]; r[i] = rss[w, i] }
            mv[w] = median(v, n[w]); mr[w] = median(r, n[w])
        }
        printf "bare window: visible %.1f ms, peak memory %.1f MiB (medians of %d)\n", mv["bare"], mr["bare"] / 1024, n["bare"]
        printf "codarvine-rfid: visible %.1f ms, peak memory %.1f MiB (medians of %d)\n", mv["app"], mr["app"] / 1024, n["app"]
        printf "ratio of start-up to visible: %.2f (aim at most 1.3); memory above the bare window: %.1f MiB (aim at most 15)\n",
            mv["app"] / mv["bare"], (mr["app"] - mr["bare"]) / 1024
    }' "$results"
