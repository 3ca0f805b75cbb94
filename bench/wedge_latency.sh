#!/usr/bin/env bash
# Times a read card to the last key in another application through the keyboard wedge (bench/wedge_latency.cpp):
# XTest into an X application on an Xvfb of its own, the Wayland virtual keyboard into wev in a headless sway, both
# with a French layout, and the desktop portal's calls to a stand-in portal.
#   bench/wedge_latency.sh BUILD [RUNS]      e.g. bench/wedge_latency.sh build/release 50
set -euo pipefail
build=$(realpath "${1:-build/release}")
runs=${2:-50}
cd "$(dirname "$0")/.."

echo "== XTest (X11, French layout)"
bash tests/x11/xvfb-run.sh bash -c '
    set -e
    setxkbmap -layout fr
    work=$(mktemp -d)
    mkfifo "$work/typed"
    "$0"/tests/x11/xreceiver >"$work/typed" &
    receiver=$!
    # The receiver says "ready" once it has the focus; the timing program reads past that line.
    "$0"/bench/wedge_latency xtest "$1" <"$work/typed" | tail -n 1
    kill "$receiver"
    rm -rf "$work"' "$build" "$runs"

echo "== Wayland virtual keyboard (headless sway, French layout, into wev)"
bash tests/wayland/sway-run.sh fr "$build/bench/wedge_latency" wayland "$runs" </dev/null | tail -n 1

echo "== desktop portal (stand-in portal on a private session bus, to the portal's record of the last key)"
bash tests/portal/run-on-private-bus.sh "$build/bench/portal_latency" "$PWD/tests/portal/fakeportal.py" "$runs"
