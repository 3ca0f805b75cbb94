#!/usr/bin/env bash
# Card-to-row latency of codarvine-read on a PC/SC reader: a pcscd of its own (private mount namespace, as the tests
# run it) with the vsmartcard virtual reader, a virtual card laid down N times (default 15); prints each latency
# (from the card's connection to the row on standard output) and the median. Needs root, pcscd, vsmartcard-vpcd.
# Usage: bash bench/pcsc_latency.sh BUILD_DIR [N]
set -euo pipefail
build="${1:?build folder, e.g. build/release}"
count="${2:-15}"
work="$(mktemp -d)"
trap 'kill "$reader" "$daemon" 2>/dev/null || true; exec 3>&- || true; rm -rf "$work"' EXIT

port=$((45000 + RANDOM % 5000 * 2))
mkdir -p "$work/run" "$work/conf"
printf 'FRIENDLYNAME "Latency PCD"\nDEVICENAME /dev/null:%d\nLIBPATH /usr/lib/pcsc/drivers/serial/libifdvpcd.so\nCHANNELID %d\n' \
    "$port" "$port" >"$work/conf/vpcd"
unshare --mount --propagation private -- sh -c 'mkdir -p /run/pcscd && mount --bind "$1" /run/pcscd &&
    exec pcscd --foreground --config "$2"' sh "$work/run" "$work/conf" >"$work/pcscd.log" 2>&1 &
daemon=$!
export PCSCLITE_CSOCK_NAME="$work/run/pcscd.comm"
for _ in $(seq 100); do [ -S "$PCSCLITE_CSOCK_NAME" ] && break; sleep 0.05; done

"$build/src/app/codarvine-read" --format csv >"$work/rows.csv" 2>"$work/read.err" &
reader=$!
sleep 1 # the reader program finds the daemon's readers
mkfifo "$work/keys"
"$build/tools/vcard/codarvine-vcard" --port "$port" --card 1k --uid 04A1B2C3 <"$work/keys" 2>/dev/null &
exec 3>"$work/keys"
# The card lies on the reader from the start: its first row is the first measurement's.
latencies=()
rows() { wc -l <"$work/rows.csv"; }
for i in $(seq "$count"); do
    before=$(( $(rows) ))
    [ "$i" -gt 1 ] && { start=$(date +%s%N); echo >&3; }
    [ "$i" -eq 1 ] && start=$(date +%s%N)
    until [ "$(rows)" -gt "$before" ]; do sleep 0.005; done
    latencies+=($(( ($(date +%s%N) - start) / 1000000 )))
    echo >&3   # take the card away
    # The daemon notices at its next look (every 0.4 s); a random wait keeps the presentations out of step with it.
    sleep "1.$(printf %03d $((RANDOM % 400)))"
done
printf '%s\n' "${latencies[@]}" | sort -n | awk '{a[NR]=$1} END {printf "latencies (ms): "; for (i=1;i<=NR;i++) printf "%s ", a[i]; printf "\nmedian: %s ms, min %s ms, max %s ms\n", a[int((NR+1)/2)], a[1], a[NR]}'
