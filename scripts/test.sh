#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds every target and test once, with AddressSanitizer and
# UndefinedBehaviorSanitizer and warnings as errors (preset "asan"), runs every test (four at a time) and clang-tidy,
# checks the Debian package as scripts/package.sh makes it (installed, run and purged when run as root), fuzzes the
# conversion and the reader's replies briefly, then builds the Windows program and its Qt-free tests with mingw-w64
# and runs them under wine against the package's optimised Linux programs (Qt for Windows is built in the background
# from the start when it is not cached).
# FUZZ_SECONDS=0 skips the fuzzing; a longer run: FUZZ_SECONDS=3600 bash scripts/test.sh (or scripts/fuzz.sh 3600).
set -euo pipefail
cd "$(dirname "$0")/.."

# Runs one step and says how long it took.
step() {
    local name=$1
    shift
    local start
    start=$(date +%s)
    echo "==== $name"
    "$@"
    echo "==== $name: $(($(date +%s) - start)) s"
}

step "dependencies" bash scripts/install-deps.sh

# Qt for Windows, when it is not cached yet, builds in the background from here on at the lowest priority, so that the
# Linux steps keep the cores and the Windows step finds it ready (or waits for the rest).
qt_windows_pid=
qt_windows_log=build/qt-windows.log
if [ ! -f "$(bash scripts/build-qt-windows.sh --print-prefix)/.complete" ]; then
    mkdir -p build
    echo "==== Qt for Windows: not cached, building in the background (log: $qt_windows_log)"
    # setsid puts it in a scheduling group of its own; where the kernel groups sessions (autogroup), the group's own
    # nice value is what yields the cores, the process's nice alone does not.
    setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 bash scripts/build-qt-windows.sh' \
        >"$qt_windows_log" 2>&1 &
    qt_windows_pid=$!
    # A failed step stops the background build (its whole process group) too; the next run starts it afresh.
    trap '[ -z "$qt_windows_pid" ] || kill -- "-$qt_windows_pid" 2>/dev/null || true' EXIT
fi
wait_for_qt_windows() {
    [ -n "$qt_windows_pid" ] || return 0
    if ! wait "$qt_windows_pid"; then
        qt_windows_pid=
        tail -n 40 "$qt_windows_log" >&2
        echo "Qt for Windows did not build (log: $qt_windows_log)" >&2
        return 1
    fi
    qt_windows_pid=
    tail -n 3 "$qt_windows_log"
}
step "formatting" bash scripts/check-format.sh
step "configure" cmake --preset asan
step "build" cmake --build --preset asan
step "tests" ctest --preset asan --output-on-failure
step "clang-tidy" bash scripts/clang-tidy.sh build/asan
step "Debian package" bash scripts/check-package.sh
# Fuzzing needs no Qt for Windows: it runs while that build may still take the idle core.
if [ "${FUZZ_SECONDS:-30}" != "0" ]; then
    step "fuzzing" bash scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
fi
step "waiting for Qt for Windows" wait_for_qt_windows
# The Windows programs are compared with the Linux programs as the package step built them (optimised, no sanitizer).
step "Windows build under wine" bash scripts/windows-test.sh build/package
