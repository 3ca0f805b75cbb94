#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors, runs every test, then fuzzes the conversion briefly.
# FUZZ_SECONDS=0 skips the fuzzing; a longer run: FUZZ_SECONDS=3600 bash scripts/test.sh (or scripts/fuzz.sh 3600).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci --output-on-failure

if [ "${FUZZ_SECONDS:-30}" != "0" ]; then
    bash scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
fi
