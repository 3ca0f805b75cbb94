#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks, the fuzzer, the Debian package and its checks,
# and the Windows cross build with its wine runs need (Debian 12).
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    python3 libudev-dev
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-serialport-dev qt6-translations-l10n fonts-liberation2
    qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    libpulse-dev pulseaudio pulseaudio-utils sox
    xvfb xauth libx11-dev libxtst-dev x11-utils x11-apps xclip libxdamage-dev libxkbcommon-dev x11-xkb-utils xkb-data
    libwayland-dev wayland-protocols libwayland-bin qt6-wayland sway wev python3-dbus python3-gi dbus
    libpcsclite-dev pcscd vsmartcard-vpcd
    dpkg-dev file lintian desktop-file-utils appstream
    g++-mingw-w64-x86-64 googletest wine64 nsis xdotool
    clang-format clang-tidy ccache
    bash-completion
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
