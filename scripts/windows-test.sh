#!/usr/bin/env bash
# Cross-compiles the Qt-free parts for 64-bit Windows (mingw-w64, preset "mingw"), runs their unit tests under
# wine64, and runs the README's converter examples (and a few more) with codarvine-convert.exe under wine64 and with
# the Linux build's codarvine-convert, which must write the same bytes and exit with the same status.
# Usage: scripts/windows-test.sh [LINUX_CONVERTER] (default build/ci/src/app/codarvine-convert, already built).
# The wine prefix lives in build/mingw/wineprefix; the SendInput test runs under an Xvfb of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

linux_convert=$(realpath "${1:-build/ci/src/app/codarvine-convert}")
[ -x "$linux_convert" ] || { echo "no Linux converter at $linux_convert: build it first" >&2; exit 1; }

seconds() { date +%s%N; }
took() {
    local ms=$((($(seconds) - $2) / 1000000))
    printf '%s: %d.%d s\n' "$1" $((ms / 1000)) $((ms % 1000 / 100))
}

start=$(seconds)
cmake --preset mingw >/dev/null
cmake --build --preset mingw
took "mingw build" "$start"

build=$PWD/build/mingw
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
export WINEPREFIX=$build/wineprefix
export WINEDEBUG=-all
# No Mono or Gecko installers: console programs need neither, and they would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)
stop_wine() { "$WINESERVER" -k 2>/dev/null || true; }
trap stop_wine EXIT

# The console part runs without a display, as on a build server.
unset DISPLAY WAYLAND_DISPLAY
start=$(seconds)
"$wine" wineboot --init >/dev/null 2>&1 || true
took "wine prefix" "$start"

start=$(seconds)
for test in chiptypes/chiptypes_tests conversion/conversion_tests outputs/outputs_tests app/convertcli_tests app/readcli_tests; do
    echo "== wine64 $test.exe"
    "$wine" "$build/tests/$test.exe" --gtest_brief=1 2>&1 | tr -d '\r'
    [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "$test.exe failed under wine" >&2; exit 1; }
done
took "unit tests under wine" "$start"

start=$(seconds)
work=$(mktemp -d)
trap 'stop_wine; rm -rf "$work"' EXIT
windows_convert=$build/src/app/codarvine-convert.exe
compared=0
# Runs one command line with `codarvine-convert` standing for each build in turn; output and status must agree.
compare() {
    local command=$1
    codarvine-convert() { "$linux_convert" "$@"; }
    set +e
    eval "$command" >"$work/linux.out" 2>"$work/linux.err"
    local linux_status=$?
    codarvine-convert() { "$wine" "$windows_convert" "$@"; }
    eval "$command" >"$work/windows.out" 2>"$work/windows.err"
    local windows_status=$?
    set -e
    unset -f codarvine-convert
    if ! cmp "$work/linux.out" "$work/windows.out"; then
        echo "different output for: $command" >&2
        diff <(od -c "$work/linux.out") <(od -c "$work/windows.out") | head -20 >&2
        exit 1
    fi
    if [ "$linux_status" -ne "$windows_status" ]; then
        echo "different exit status for: $command (Linux $linux_status, Windows $windows_status)" >&2
        cat "$work/windows.err" >&2
        exit 1
    fi
    compared=$((compared + 1))
    printf 'same %6d bytes, status %d: %s\n' "$(wc -c <"$work/linux.out")" "$linux_status" "$command"
}

# The README's examples, as written there.
mapfile -t examples < <(sed -n 's/^    \$ \(.*codarvine-convert.*\)$/\1/p' README.md)
[ ${#examples[@]} -ge 3 ] || { echo "README.md: the converter's examples not found" >&2; exit 1; }
for example in "${examples[@]}"; do
    compare "$example"
done
# Standard input with CR LF line ends and a Ctrl+Z byte, an unreadable value, and the information commands.
compare "printf '0012345678\r\n\r\n04A1B2C3\r\n' | codarvine-convert --chip 2 --format json"
compare "printf '12\x1a34\n0012345678\n' | codarvine-convert --format text"
compare "codarvine-convert --from 8H10D --format csv 0305419896 9999999999 12"
compare "codarvine-convert --from WEG24A ',' 'zz'"
compare "codarvine-convert --list-standards"
compare "codarvine-convert --help"
compare "codarvine-convert --version"
compare "codarvine-convert --format xml 1"
took "$compared converter runs compared" "$start"

# The SendInput injector needs a desktop: wine's comes from an X server, started afresh for the test.
stop_wine
start=$(seconds)
echo "== wine64 outputs/windowskeys_tests.exe under Xvfb"
cat >"$work/keys.sh" <<KEYS
"$wine" "$build/tests/outputs/windowskeys_tests.exe" --gtest_brief=1 2>&1 | tr -d '\r'
status=\${PIPESTATUS[0]}
"$WINESERVER" -k 2>/dev/null
exit \$status
KEYS
bash tests/x11/xvfb-run.sh bash "$work/keys.sh"
took "SendInput test under wine and Xvfb" "$start"
