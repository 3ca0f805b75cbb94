#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds with warnings as errors, runs every test and clang-tidy,
# checks the Debian package (installed, run and purged when run as root), builds the Windows parts with mingw-w64
# and runs them under wine, runs every test again built with AddressSanitizer and UndefinedBehaviorSanitizer, then
# fuzzes the conversion and the reader's replies briefly.
# SANITIZE=0 skips the sanitizer build; FUZZ_SECONDS=0 skips the fuzzing; a longer run: FUZZ_SECONDS=3600 bash
# scripts/test.sh (or scripts/fuzz.sh 3600).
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
step "formatting" bash scripts/check-format.sh
step "configure" cmake --preset ci
step "build" cmake --build --preset ci
step "tests" ctest --preset ci --output-on-failure
step "clang-tidy" bash scripts/clang-tidy.sh build/ci
step "Debian package" bash scripts/check-package.sh ci
step "Windows build under wine" bash scripts/windows-test.sh build/ci

if [ "${SANITIZE:-1}" != "0" ]; then
    step "sanitizer configure" cmake --preset asan
    step "sanitizer build" cmake --build --preset asan
    step "sanitizer tests" ctest --preset asan --output-on-failure
fi

if [ "${FUZZ_SECONDS:-30}" != "0" ]; then
    step "fuzzing" bash scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
fi
