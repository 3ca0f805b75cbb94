#!/usr/bin/env bash
# Installs what is needed, builds, and converts an example tag number (EM4100 code 0012345678) into every form.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target codarvine-convert
build/release/src/app/codarvine-convert --standard "Unique 125 kHz (EM4100)" "${@:-0012345678}"
