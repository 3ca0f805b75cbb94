#!/usr/bin/env bash
# Windows, built and tried under wine64:
# - Qt for Windows from Debian's sources (scripts/build-qt-windows.sh; cached outside the clone, built when missing);
# - the whole program and the Qt-free parts' unit tests in one tree (preset "windows"): codarvine-rfid.exe,
#   codarvine-convert.exe, codarvine-read.exe, the NSIS installer and the portable zip; the unit tests run under wine64;
# - the installer installs silently into a fresh wine prefix; the installed converter writes the same bytes with the
#   same exit status as the Linux build's for the README's examples and more; the installed window, driven with
#   xdotool on an Xvfb of its own, gives the Linux window's reports, takes a tag from the simulated vendor library
#   (ftd2xx.dll), types it into another application in keyboard mode, wakes on WM_DEVICECHANGE; codarvine-read.exe
#   prints the simulated tag; the uninstaller removes every file it installed.
# Usage: scripts/windows-test.sh [LINUX_BUILD] (default build/package, as scripts/package.sh builds it: its converter,
# window and simulated library are the references). The wine prefix lives in build/windows/wineprefix.
set -euo pipefail
cd "$(dirname "$0")/.."

linux_build=$(realpath "${1:-build/package}")
linux_convert=$linux_build/src/app/codarvine-convert
module_sim=$linux_build/tools/serial125khz/serial125khz-sim
for file in "$linux_convert" "$linux_build/src/app/codarvine-rfid" "$linux_build/src/app/codarvine-read" \
    "$linux_build/simreader-lib/libftd2xx.so" "$module_sim"; do
    [ -e "$file" ] || { echo "no $file: build the Linux tree first" >&2; exit 1; }
done

seconds() { date +%s%N; }
took() {
    local ms=$((($(seconds) - $2) / 1000000))
    printf '%s: %d.%d s\n' "$1" $((ms / 1000)) $((ms % 1000 / 100))
}

start=$(seconds)
CODARVINE_QT_WINDOWS=$(bash scripts/build-qt-windows.sh | tail -n 1)
export CODARVINE_QT_WINDOWS
took "Qt for Windows ($CODARVINE_QT_WINDOWS)" "$start"

start=$(seconds)
cmake --preset windows >/dev/null
cmake --build --preset windows
(cd build/windows && cpack -G "NSIS;ZIP" >/dev/null)
installer=$(ls build/windows/codarvine-rfid-*-win64.exe)
ls -l "$installer" build/windows/codarvine-rfid-*-win64.zip
took "Windows build and installer" "$start"

windows_build=$PWD/build/windows
build=$windows_build
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
# A fresh prefix each run, as a new Windows user's machine.
export WINEPREFIX=$windows_build/wineprefix
rm -rf "$WINEPREFIX"
export WINEDEBUG=-all
# No Mono or Gecko installers: console programs need neither, and they would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)
stop_wine() { "$WINESERVER" -k 2>/dev/null || true; }
trap stop_wine EXIT

# The unit tests run from the build tree, before the installer puts the MinGW runtime beside the programs.
runtime_dir=$windows_build/packaging/windows/runtime
WINEPATH="Z:${runtime_dir//\//\\}"
export WINEPATH

# The console part runs without a display, as on a build server.
unset DISPLAY WAYLAND_DISPLAY
start=$(seconds)
"$wine" wineboot --init >/dev/null 2>&1 || true
took "wine prefix" "$start"

start=$(seconds)
# The Windows tree puts every program beside the others, as they are installed.
for test in chiptypes_tests conversion_tests outputs_tests convertcli_tests readcli_tests windowsreader_tests; do
    echo "== wine64 $test.exe"
    "$wine" "$build/$test.exe" --gtest_brief=1 2>&1 | tr -d '\r'
    [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "$test.exe failed under wine" >&2; exit 1; }
done
took "unit tests under wine" "$start"

work=$(mktemp -d)
trap 'stop_wine; rm -rf "$work"' EXIT

start=$(seconds)
"$wine" "$installer" /S
"$WINESERVER" -w
installed="$WINEPREFIX/drive_c/Program Files/Codarvine RFID"
for file in codarvine-rfid.exe codarvine-convert.exe codarvine-read.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
    plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll translations/qtbase_pl.qm qt.conf \
    Uninstall.exe; do
    [ -f "$installed/$file" ] || { echo "the installer did not install $file" >&2; exit 1; }
done
(cd "$installed" && find . -type f | sort) >"$work/installed.txt"
echo "installed $(wc -l <"$work/installed.txt") files, $(du -sh "$installed" | cut -f1)"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Codarvine RFID'
"$wine" reg query "$uninstall_key" /v UninstallString 2>/dev/null | tr -d '\r' | grep -q 'Uninstall.exe' ||
    { echo "the uninstaller is not registered in Apps & features" >&2; exit 1; }
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Codarvine RFID"
[ -f "$start_menu/Codarvine RFID.lnk" ] || { echo "no Start-menu entry for the window" >&2; exit 1; }
took "silent install" "$start"

start=$(seconds)
windows_convert=$installed/codarvine-convert.exe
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

# The SendInput injector needs a desktop: wine's comes from an X server, started afresh for each keyboard layout. Wine
# takes the layout from the server's keymap when it starts, so the keymap is set first; a US, a French (digits on
# Shift) and a Czech (digits on Shift, letters with accents on the digit row) keyboard.
for keymap in us fr cz; do
    stop_wine
    start=$(seconds)
    echo "== wine64 windowskeys_tests.exe under Xvfb with the $keymap keymap"
    cat >"$work/keys.sh" <<KEYS
setxkbmap $keymap || exit 1
CODARVINE_TEST_KEYMAP=$keymap "$wine" "$build/windowskeys_tests.exe" --gtest_brief=1 2>&1 | tr -d '\r'
status=\${PIPESTATUS[0]}
"$WINESERVER" -k 2>/dev/null
exit \$status
KEYS
    bash tests/x11/xvfb-run.sh bash "$work/keys.sh"
    took "SendInput test under wine and Xvfb, $keymap keymap" "$start"
done

# The installed window on an X server of its own, beside the Linux window driven by the same keys.
stop_wine
start=$(seconds)
python3 tests/windows/window_test.py --own-display --linux-window "$linux_build/src/app/codarvine-rfid" \
    --linux-simlib "$linux_build/simreader-lib" --wine "$wine" --installed "$installed" \
    --sim-dll "$windows_build/simreader-lib/ftd2xx.dll" --receiver "$windows_build/winreceiver.exe" \
    --devicechange "$windows_build/devicechange.exe" --work "$work/window"
stop_wine
took "the installed window under wine and Xvfb" "$start"

# codarvine-read.exe with the simulated vendor library where Windows keeps drivers' DLLs: the Linux build's row.
start=$(seconds)
system32_dll="$WINEPREFIX/drive_c/windows/system32/ftd2xx.dll"
cp "$windows_build/simreader-lib/ftd2xx.dll" "$system32_dll"
export CODARVINE_SIMREADER='reader "Zorva Reader";tag 2 04A1B2C3 at 500'
without_time() { sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}(Z|[+-][0-9:]{5})/TIME/'; }
LD_LIBRARY_PATH="$linux_build/simreader-lib" timeout 60 "$linux_build/src/app/codarvine-read" --count 1 --format csv |
    without_time >"$work/read-linux.csv"
timeout 120 "$wine" "$installed/codarvine-read.exe" --count 1 --format csv | without_time >"$work/read-windows.csv"
unset CODARVINE_SIMREADER
grep -q '^Zorva Reader,TIME,04A1B2C3' "$work/read-linux.csv" || { echo "the Linux codarvine-read read no tag" >&2; exit 1; }
diff "$work/read-linux.csv" "$work/read-windows.csv" || { echo "codarvine-read.exe printed another row" >&2; exit 1; }
took "codarvine-read.exe --count 1" "$start"

# codarvine-read.exe has no window: its message-only window hears the USB device arrivals. The reader is off the bus
# for the first nine seconds, so the five searches after the start find nothing and the search stops; only an arrival
# told to that window starts it again, and the tag lying on the reader becomes the row.
start=$(seconds)
export CODARVINE_SIMREADER='reader "Zorva Reader";fault unplug at 0 for 9000;tag 2 04A1B2C3 at 0'
timeout 120 "$wine" "$installed/codarvine-read.exe" --count 1 --format csv >"$work/arrival.csv" 2>"$work/arrival.err" &
read_pid=$!
rows_now() { tail -n +2 "$work/arrival.csv" | wc -l; }
sleep 14
send_to_reader() { "$wine" "$windows_build/devicechange.exe" --message-only CodarvineDeviceMessages "$1"; }
send_to_reader other || { echo "codarvine-read.exe has no message-only window for device changes" >&2; exit 1; }
sleep 4
[ "$(rows_now)" -eq 0 ] || { echo "a row before any arrival was told: the test shows nothing" >&2; exit 1; }
send_to_reader arrival
wait "$read_pid" || { cat "$work/arrival.err" >&2; echo "codarvine-read.exe did not end after the arrival" >&2; exit 1; }
unset CODARVINE_SIMREADER
rm -f "$system32_dll"
without_time <"$work/arrival.csv" | grep -q '^Zorva Reader,TIME,04A1B2C3' ||
    { echo "the arrival did not wake codarvine-read.exe's search" >&2; exit 1; }
took "codarvine-read.exe woken by an arrival on its message-only window" "$start"

# The 125 kHz module: the simulated module on a pseudo-terminal that wine gives as a COM port (dosdevices/comN is a
# link to a Unix device). Starts the simulator with the steps given and links its terminal as port $1.
start_module() {
    local port=$1
    shift
    "$module_sim" "$@" >"$work/module.out" 2>"$work/module.err" &
    module_pid=$!
    local terminal=""
    for _ in $(seq 200); do
        terminal=$(head -n 1 "$work/module.out")
        [ -z "$terminal" ] || break
        sleep 0.1
    done
    [ -n "$terminal" ] || { cat "$work/module.err" >&2; echo "the simulated module made no terminal" >&2; exit 1; }
    ln -sfn "$terminal" "$WINEPREFIX/dosdevices/$port"
}
# reader, time, Dane, Hex, 8H10D and the standard (counted from the end, before the two frames: the Wiegand pairs
# before it hold commas).
module_rows() { tail -n +2 "$1" | tr -d '\r' | without_time | awk -F, '{ print $1 "," $2 "," $3 "," $4 "," $10 "," $(NF - 2) }'; }

# Two tags, each lying on the module for five reads, with line noise, a frame of a wrong checksum and a frame broken
# off between them: exactly two rows, and the faults told.
start=$(seconds)
start_module com5 gap=50 noise=4 0400A1B2C3*5 noise=3 bad=0400A1B2C3 cut=1A002B3C4D 1A002B3C4D*5 hold=20000
timeout 120 "$wine" "$installed/codarvine-read.exe" --serial-125khz COM5 --timeout 5 --format csv \
    >"$work/module.csv" 2>"$work/module-read.err" || { cat "$work/module-read.err" >&2; exit 1; }
wait "$module_pid"
cat >"$work/module-expected.txt" <<'ROWS'
125 kHz COM5,TIME,FF8120050772E0D2,0400A1B2C3,0010597059,Unique 125 kHz (EM4100)
125 kHz COM5,TIME,FF8E80016E6C2768,1A002B3C4D,0002833485,Unique 125 kHz (EM4100)
ROWS
module_rows "$work/module.csv" | diff "$work/module-expected.txt" - ||
    { cat "$work/module-read.err" >&2; echo "codarvine-read.exe read other rows from the module" >&2; exit 1; }
grep -q '1 wrong checksums, 1 broken frames' "$work/module-read.err" ||
    { cat "$work/module-read.err" >&2; echo "the module's line faults were not told" >&2; exit 1; }

# The adapter pulled out and another one plugged in under the same port, named as \\.\COM12: the loss is told once,
# the port opened again, and the new module's tag read.
start_module com12 0400A1B2C3*3 hold=1500
timeout 120 "$wine" "$installed/codarvine-read.exe" --serial-125khz '\\.\COM12' --count 2 --format csv \
    >"$work/module2.csv" 2>"$work/module2.err" &
read_pid=$!
wait "$module_pid"
for _ in $(seq 100); do
    grep -q 'the port cannot be read' "$work/module2.err" && break
    sleep 0.2
done
start_module com12 1A002B3C4D*3 hold=20000
wait "$read_pid" || { cat "$work/module2.err" >&2; echo "codarvine-read.exe did not read the second module" >&2; exit 1; }
wait "$module_pid"
sed 's/^125 kHz COM5/125 kHz \\\\.\\COM12/' "$work/module-expected.txt" >"$work/module2-expected.txt"
module_rows "$work/module2.csv" | diff "$work/module2-expected.txt" - ||
    { cat "$work/module2.err" >&2; echo "codarvine-read.exe read other rows across the port's loss" >&2; exit 1; }
[ "$(grep -c 'the port cannot be read' "$work/module2.err")" -eq 1 ] ||
    { cat "$work/module2.err" >&2; echo "the port's loss was not told exactly once" >&2; exit 1; }
rm -f "$WINEPREFIX/dosdevices/com5" "$WINEPREFIX/dosdevices/com12"
took "codarvine-read.exe --serial-125khz with the simulated module on COM ports" "$start"

# The uninstaller leaves nothing of what the installer put there, nor its registration.
start=$(seconds)
"$wine" "$installed/Uninstall.exe" /S
"$WINESERVER" -w
left=""
if [ -d "$installed" ]; then
    left=$(cd "$installed" && find . -type f | sort | comm -12 - "$work/installed.txt")
fi
[ -z "$left" ] || { echo "the uninstaller left: $left" >&2; exit 1; }
if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then
    echo "the uninstaller left its registration" >&2
    exit 1
fi
[ ! -e "$start_menu" ] || { echo "the uninstaller left the Start-menu folder" >&2; exit 1; }
took "silent uninstall" "$start"
