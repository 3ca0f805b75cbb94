#!/usr/bin/env bash
# Runs a test on a session bus of its own that starts no services, so the test reaches only the stand-in portal it
# starts itself and never the desktop's. Exits 77 (a skipped test) where dbus-run-session or Python's D-Bus and GLib
# bindings are missing.
set -u
command -v dbus-run-session >/dev/null || { echo "dbus-run-session not installed (package dbus): skipped"; exit 77; }
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)

# The Debian bindings live in the system's Python, which a developer's own Python first on PATH lacks.
python=""
for candidate in "${CODARVINE_PORTAL_PYTHON:-}" python3 /usr/bin/python3; do
    [ -n "${candidate}" ] || continue
    if "${candidate}" -c 'import dbus.mainloop.glib, dbus.service; from gi.repository import GLib' 2>/dev/null; then
        python=${candidate}
        break
    fi
done
[ -n "${python}" ] || { echo "python3-dbus or python3-gi not installed: skipped"; exit 77; }

export CODARVINE_PORTAL_PYTHON="${python}"
export CODARVINE_PRIVATE_BUS=1
exec dbus-run-session --config-file="${here}/session.conf" -- "$@"
