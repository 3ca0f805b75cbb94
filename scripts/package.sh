#!/usr/bin/env bash
# Installs what is needed, builds the programs and the Debian package codarvine-rfid_<version>_<arch>.deb in
# build/<preset>/ (preset "package" unless named: a Release build without the tests; the test command packages its
# "ci" build). Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-package}"
[ "${CODARVINE_DEPS_INSTALLED:-}" = 1 ] || bash scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
rm -f "build/$preset"/codarvine-rfid_*.deb
(cd "build/$preset" && cpack -G DEB >/dev/null)
ls "$PWD/build/$preset"/codarvine-rfid_*.deb
