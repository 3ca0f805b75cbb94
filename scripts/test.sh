#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors, runs every test, runs every test again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then fuzzes the conversion and the reader's replies briefly.
# SANITIZE=0 skips the sanitizer build; FUZZ_SECONDS=0 skips the fuzzing; a longer run: FUZZ_SECONDS=3600 bash
# scripts/test.sh (or scripts/fuzz.sh 3600).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci --output-on-failure

if [ "${SANITIZE:-1}" != "0" ]; then
    cmake --preset asan
    cmake --build --preset asan
    ctest --preset asan --output-on-failure
fi

if [ "${FUZZ_SECONDS:-30}" != "0" ]; then
    bash scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
fi
