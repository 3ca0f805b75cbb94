#!/usr/bin/env bash
# Runs a command against a fresh Xvfb server of its own, so key events go to no one's desktop and tests running
# side by side never share a server. Exits 77 (a skipped test) where Xvfb is not installed.
set -u
command -v Xvfb >/dev/null || { echo "Xvfb not installed: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
# The server picks a free display number itself and writes it out once it accepts clients.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 640x480x24 3>"${work}/display" >"${work}/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 1 200); do
    [ -s "${work}/display" ] && break
    kill -0 "${server}" 2>/dev/null || break
    sleep 0.05
done
display=$(head -n 1 "${work}/display" 2>/dev/null)
if [ -z "${display}" ]; then
    echo "Xvfb did not start:"
    cat "${work}/xvfb.log"
    kill "${server}" 2>/dev/null
    exit 1
fi

# Not the developer's Wayland desktop either: the platform's injector would type there first.
env -u WAYLAND_DISPLAY DISPLAY=":${display}" "$@"
status=$?
kill "${server}"
wait "${server}" 2>/dev/null
exit "${status}"
