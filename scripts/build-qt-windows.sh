#!/usr/bin/env bash
# Builds the smallest Qt for 64-bit Windows that the program needs (Core, Gui, Widgets, the Windows platform plugin
# and style, the icon image format) with mingw-w64, from Debian's own qtbase source package of the host Qt's
# version, into a cache folder outside the clone keyed by that version and the configure flags. Does nothing when the
# folder is complete. Prints the folder (the Qt prefix) as its last line.
# Two runs at once (the test command's background build and the Windows step) take turns on a lock: the second one
# waits and then finds the folder complete. When the mirror no longer has the host's exact source version (a point
# release replaced it), the newest source of the same Qt version there is built instead; the downloaded source is kept
# in the cache so that a change of flags does not fetch it again.
#   CODARVINE_CACHE   root of the cache (default /var/cache/codarvine)
#   --print-prefix    only print the folder it would build into
set -euo pipefail
cd "$(dirname "$0")/.."

host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) ||
    { echo "build-qt-windows.sh: the host Qt (qt6-base-dev) is not installed; run scripts/install-deps.sh" >&2; exit 1; }
# 6.4.2+dfsg-10 -> 6.4.2
qt_version=${host_version%%[+-]*}
qt_version=${qt_version#*:}

# Every flag here goes into the cache key, so a change of flags builds a new Qt beside the old one.
flags=(
    -DBUILD_SHARED_LIBS=ON
    -DCMAKE_BUILD_TYPE=Release
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    # The Windows platform plugin needs a Qt without OpenGL, not merely with it switched off.
    -DFEATURE_opengl=OFF
    -DINPUT_opengl=no
    # Direct2D and DirectWrite go together; GDI draws the window.
    -DFEATURE_direct2d=OFF
    -DFEATURE_directwrite=OFF
    -DFEATURE_directwrite3=OFF
    # Debian's source leaves out the Wintab headers.
    -DFEATURE_tabletevent=OFF
    -DFEATURE_pkg_config=OFF
    -DFEATURE_androiddeployqt=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_opengl_desktop=OFF
    -DFEATURE_vulkan=OFF
    # Modules and formats the program does not use (nothing links Concurrent or Xml; Test only the screenshot tool
    # and a benchmark, which the Windows build leaves out without it; the pictures are PNG and the program icon ICO;
    # GDI draws the text, so no FreeType): each one off is compiling saved. XPM stays: without it Qt switches drag
    # and drop off, which the window's dump files need.
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_testlib=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_freetype=OFF
    -DFEATURE_imageformat_ppm=OFF
    -DFEATURE_imageformat_xbm=OFF
    -DFEATURE_pdf=OFF
)
key=$(printf '%s\n' "mingw-w64 x86_64 posix" "${flags[@]}" | sha256sum | cut -c1-8)
cache_root=${CODARVINE_CACHE:-/var/cache/codarvine}
prefix=$cache_root/qt-$qt_version-mingw-$key

if [ "${1:-}" = "--print-prefix" ]; then
    echo "$prefix"
    exit 0
fi
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache_root"
exec 9>"$cache_root/qt-$qt_version-mingw-$key.lock"
if ! flock -n 9; then
    echo "build-qt-windows.sh: another build of $prefix is running; waiting for it" >&2
    flock 9
fi
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

start=$(date +%s)
work=$cache_root/work-qt-$qt_version-$key
sources=$cache_root/qt-sources
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$sources"

# Debian's source package, fetched through an apt configuration of our own: the system's sources stay untouched.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "deb-src http://deb.debian.org/debian $suite main" >"$work/apt/sources.list"
apt_private=(
    -o Dir::Etc::sourcelist="$work/apt/sources.list"
    -o Dir::Etc::sourceparts=-
    -o Dir::State::Lists="$work/apt/lists"
    -o Dir::Cache="$work/apt/cache"
    -o Dir::State::status=/var/lib/dpkg/status
    -o APT::Get::List-Cleanup=0
)
# The exact source of the host's Qt, from the cache or the mirror; else the newest of the same Qt version there.
source_version=${host_version#*:}
dsc=$sources/qt6-base_$source_version.dsc
if [ ! -f "$dsc" ]; then
    apt-get "${apt_private[@]}" update >/dev/null
    if ! (cd "$sources" && apt-get "${apt_private[@]}" source --download-only "qt6-base=$host_version" >/dev/null 2>&1); then
        fallback=$(apt-cache "${apt_private[@]}" showsrc qt6-base 2>/dev/null | sed -n 's/^Version: //p' |
            awk -v want="$qt_version" '{ v = $0; sub(/^[0-9]+:/, "", v); u = v; sub(/[+~-].*$/, "", u); if (u == want) print $0 }' |
            sort -V | tail -n 1)
        if [ -z "$fallback" ]; then
            echo "build-qt-windows.sh: the mirror has no qtbase $qt_version source (host $host_version)" >&2
            exit 1
        fi
        echo "build-qt-windows.sh: qtbase $host_version is no longer on the mirror; building $fallback instead" >&2
        (cd "$sources" && apt-get "${apt_private[@]}" source --download-only "qt6-base=$fallback" >/dev/null)
        source_version=${fallback#*:}
        dsc=$sources/qt6-base_$source_version.dsc
    fi
fi
# dpkg-source checks the files against the .dsc's checksums and applies Debian's patches.
dpkg-source --no-check -x "$dsc" "$work/src" >/dev/null
echo "qtbase $host_version source ready: $(($(date +%s) - start)) s" >&2

# The project's own cross toolchain; Qt is a set of DLLs, so the C++ runtime stays shared with it.
cp cmake/mingw-w64-x86_64.cmake "$work/toolchain.cmake"

jobs=${CODARVINE_QT_JOBS:-$(nproc)}
nice -n 19 cmake -G Ninja -S "$work/src" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCODARVINE_MINGW_SHARED_RUNTIME=ON \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${flags[@]}" \
    >"$work/configure.log" 2>&1 || { tail -40 "$work/configure.log" >&2; exit 1; }
echo "qtbase configured: $(($(date +%s) - start)) s" >&2
nice -n 19 cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 ||
    { tail -40 "$work/build.log" >&2; exit 1; }
echo "qtbase built: $(($(date +%s) - start)) s" >&2
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -40 "$work/install.log" >&2; exit 1; }
# Qt's own toolchain file chain-loads the one it was configured with; keep that beside the install.
cp "$work/toolchain.cmake" "$prefix/mingw-toolchain.cmake"
rm -rf "$work"
touch "$prefix/.complete"
echo "Qt $qt_version for Windows built in $(($(date +%s) - start)) s" >&2
echo "$prefix"
