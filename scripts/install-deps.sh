#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the fuzzer need (Debian 12).
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    python3 libudev-dev
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-serialport-dev fonts-liberation2
    xvfb xauth libx11-dev libxtst-dev libxdamage-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
