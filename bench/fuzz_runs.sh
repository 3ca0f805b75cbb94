#!/usr/bin/env bash
# Fuzzes every fuzz target for SECONDS on one core at low priority and records each run: executions, executions per
# second and the corpus size before and after, one line per run in build/fuzz/runs.tsv (kept across runs, so the
# total executions per target add up there).
# Usage: bench/fuzz_runs.sh [SECONDS]   (default 600; the fuzz preset must be built: scripts/fuzz.sh builds it)
# FUZZ_BINARY_DIR=dir runs the targets from another directory (a copy, so that rebuilding does not disturb a long run).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-600}"
bindir="${FUZZ_BINARY_DIR:-build/fuzz/fuzz}"
log=build/fuzz/runs.tsv
mkdir -p build/fuzz/artifacts
[ -s "$log" ] || printf 'finished\ttarget\tseconds\texecutions\texec_per_s\tcorpus_before\tcorpus_after\tcorpus_kb_after\tstatus\n' >"$log"

status=0
for target in "$bindir"/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=build/fuzz/corpus
    [ "$name" = fuzz_conversion ] || corpus="build/fuzz/corpus-${name#fuzz_}"
    mkdir -p "$corpus"
    before=$(find "$corpus" -type f | wc -l)
    out=$(mktemp)
    # One process at low priority; the time-out is generous because a shared machine can stall a run for seconds.
    rc=0
    nice -n 10 "$target" -max_len=256 -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
        -artifact_prefix=build/fuzz/artifacts/ "$corpus" >"$out" 2>&1 || rc=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out")
    after=$(find "$corpus" -type f | wc -l)
    kb=$(du -sk "$corpus" | cut -f1)
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$name" "$seconds" "${executions:-0}" \
        "${rate:-0}" "$before" "$after" "$kb" "$rc" >>"$log"
    tail -n 3 "$out"
    rm -f "$out"
    [ "$rc" -eq 0 ] || status=$rc
done
# Totals per target over every recorded run.
awk -F'\t' 'NR > 1 { n[$2] += $4 } END { for (t in n) printf "%s: %d executions recorded in all runs\n", t, n[t] }' "$log"
exit "$status"
