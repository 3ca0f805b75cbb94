#!/usr/bin/env bash
# Runs a command inside a headless sway of its own (no screen, no input devices), so the virtual keyboard types into
# no one's desktop and tests running side by side never share a compositor. The keyboard layout of the seat is the
# first argument (sway-run.sh fr COMMAND...): a layout whose keys differ from a US keyboard's shows that the typed
# text does not depend on it. Exits 77 (a skipped test) where sway or wev is not installed.
#
# sway refuses to run as root; there the compositor and the command run as the user nobody, the command's
# executable copied where that user can read it (a build tree under /root is closed to others).
set -u
layout=${1:?usage: sway-run.sh LAYOUT COMMAND [ARGS...]}
shift
command -v sway >/dev/null || { echo "sway not installed: skipped"; exit 77; }
command -v wev >/dev/null || { echo "wev not installed (the receiving application): skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
chmod 0755 "${work}"
runtime="${work}/runtime"
mkdir -m 0700 "${runtime}"
# The folder the command runs in: a place of its own, writable by whoever runs it.
mkdir -m 0700 "${work}/home"

run_as=()
program=$1
shift
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "setpriv not installed (util-linux), needed to leave root: skipped"; exit 77; }
    id nobody >/dev/null 2>&1 || { echo "no user nobody to run sway as (it refuses root): skipped"; exit 77; }
    chown nobody "${runtime}" "${work}/home"
    mkdir -m 0755 "${work}/bin"
    cp "${program}" "${work}/bin/"
    program="${work}/bin/$(basename "${program}")"
    chmod 0755 "${program}"
    run_as=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
fi

# Caps Lock and Num Lock locked, as a user may leave them: they must not touch what our own keyboard types.
cat >"${work}/config" <<CONFIG
xwayland disable
input * xkb_layout ${layout}
input * xkb_capslock enabled
input * xkb_numlock enabled
CONFIG
chmod 0644 "${work}/config"

env -i PATH="${PATH}" HOME="${work}/home" XDG_RUNTIME_DIR="${runtime}" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 "${run_as[@]}" sway -c "${work}/config" >"${work}/sway.log" 2>&1 &
server=$!
# sway names its sockets itself: the Wayland one for clients, the IPC one for swaymsg.
socket=
ipc=
for _ in $(seq 1 200); do
    socket=$(cd "${runtime}" && ls wayland-? 2>/dev/null | head -n 1)
    ipc=$(ls "${runtime}"/sway-ipc.*.sock 2>/dev/null | head -n 1)
    [ -n "${socket}" ] && [ -n "${ipc}" ] && [ -S "${runtime}/${socket}" ] && break
    kill -0 "${server}" 2>/dev/null || break
    sleep 0.05
done
if [ -z "${socket}" ] || [ -z "${ipc}" ]; then
    echo "sway did not start:"
    cat "${work}/sway.log"
    kill "${server}" 2>/dev/null
    exit 1
fi

(cd "${work}/home" && env -u DISPLAY XDG_RUNTIME_DIR="${runtime}" WAYLAND_DISPLAY="${socket}" SWAYSOCK="${ipc}" \
    HOME="${work}/home" "${run_as[@]}" "${program}" "$@")
status=$?
if [ "${status}" != 0 ] && [ "${status}" != 77 ]; then
    echo "sway's log:"
    grep -v "^\s*$" "${work}/sway.log" | tail -n 40
fi
# A sway still starting up may let the first request to end pass: ask again, then insist.
for _ in $(seq 1 50); do
    kill "${server}" 2>/dev/null || break
    sleep 0.1
done
kill -KILL "${server}" 2>/dev/null
wait "${server}" 2>/dev/null
exit "${status}"
