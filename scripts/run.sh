#!/usr/bin/env bash
# Installs what is needed, builds, and starts Codarvine RFID (the window needs a desktop session or Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target codarvine-rfid codarvine-convert codarvine-read codarvine-vcard ftd2xx_sim
exec build/release/src/app/codarvine-rfid "$@"
