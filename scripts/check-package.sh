#!/usr/bin/env bash
# Checks the Debian package exactly as scripts/package.sh makes it for users (preset "package" unless another is
# named): builds it, checks its files, runs lintian (no errors and no
# hardening tags allowed), checks that it recommends pcscd, and when run as root installs it with apt-get, runs both programs from /usr/bin (the converter's output
# against the README's example, the window under an Xvfb of its own) and purges it again, checking that the
# machine's package list is the same as before.
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-package}"
deb=$(CODARVINE_DEPS_INSTALLED=1 bash scripts/package.sh "$preset" | tail -n 1)
echo "== package: $deb"
dpkg-deb --field "$deb"
dpkg-deb --contents "$deb" | awk '{print $1, $6, $7, $8}'

echo "== documentation: README, copyright, changelog, the licence in Polish and its English translation"
contents=$(dpkg-deb --contents "$deb")
for doc in README.md copyright changelog.gz licencja.txt licence-en.txt; do
    grep -q "/usr/share/doc/codarvine-rfid/$doc\$" <<<"$contents" ||
        { echo "the package lacks /usr/share/doc/codarvine-rfid/$doc" >&2; exit 1; }
done
echo "all five there"

echo "== lintian"
# Errors fail the check, and so does any hardening tag (the programs are built with dpkg-buildflags' hardening);
# other warnings and notes are shown for the reader.
lintian_out=$(mktemp)
lintian --display-info --fail-on error "$deb" | tee "$lintian_out"
if grep -E "hardening-" "$lintian_out"; then
    rm -f "$lintian_out"
    echo "lintian reports the programs as not hardened" >&2
    exit 1
fi
rm -f "$lintian_out"
echo "lintian: no errors, no hardening tags"

echo "== Recommends: pcscd"
dpkg-deb --field "$deb" Recommends | grep -qw pcscd || { echo "the package does not recommend pcscd" >&2; exit 1; }
echo "recommends pcscd"

if [ "$(id -u)" -ne 0 ]; then
    echo "== not root: the package is not installed (run as root, as CI does, to install and run it)"
    exit 0
fi

# One package test on the machine at a time: several work trees may run their tests side by side.
exec 9>/run/lock/codarvine-rfid-package-test.lock
flock 9

if dpkg-query -W -f='${Status}' codarvine-rfid 2>/dev/null | grep -q "ok installed"; then
    echo "codarvine-rfid is already installed here: remove it (apt-get purge codarvine-rfid) and run again" >&2
    exit 1
fi
for program in /usr/bin/codarvine-convert /usr/bin/codarvine-rfid /usr/bin/codarvine-read; do
    if [ -e "$program" ]; then
        echo "$program exists without the package: not overwriting it" >&2
        exit 1
    fi
done

work=$(mktemp -d)
packages() { dpkg-query -W -f='${binary:Package} ${Version} ${db:Status-Abbrev}\n' | sort; }
packages >"$work/before"

restore() {
    status=$?
    echo "== purging the package"
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -o DPkg::Lock::Timeout=300 codarvine-rfid >"$work/purge.log" 2>&1 ||
        { cat "$work/purge.log"; status=1; }
    # Whatever the installation brought in with it goes too.
    packages >"$work/after"
    mapfile -t added < <(comm -13 <(cut -d' ' -f1 "$work/before") <(cut -d' ' -f1 "$work/after"))
    if [ ${#added[@]} -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -o DPkg::Lock::Timeout=300 "${added[@]}" >>"$work/purge.log" 2>&1 ||
            { cat "$work/purge.log"; status=1; }
        packages >"$work/after"
    fi
    if ! diff "$work/before" "$work/after"; then
        echo "the package list differs from before the installation" >&2
        status=1
    elif [ -e /usr/bin/codarvine-convert ] || [ -e /usr/bin/codarvine-rfid ] || [ -e /usr/bin/codarvine-read ]; then
        echo "programs left in /usr/bin after the purge" >&2
        status=1
    else
        echo "purged: the package list is as before"
    fi
    rm -rf "$work"
    exit "$status"
}
trap restore EXIT

echo "== apt-get install $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" \
    >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
grep -E "^(Setting up|Unpacking)" "$work/install.log" || true

echo "== /usr/bin/codarvine-convert 0012345678 against the README's example"
# The README's example: the indented block after the command line, without its indentation.
awk '/^    \$ codarvine-convert 0012345678$/ {inside = 1; next}
     inside && /^[^ ]/ {exit}
     inside {print}' README.md | sed -e 's/^    //' >"$work/expected.raw"
# Trailing empty lines of the block belong to the README's layout, not to the output.
sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$work/expected.raw" >"$work/expected"
[ -s "$work/expected" ] || { echo "README.md has no example for codarvine-convert 0012345678" >&2; exit 1; }
/usr/bin/codarvine-convert 0012345678 >"$work/actual"
diff -u "$work/expected" "$work/actual"
echo "same as the README"

echo "== /usr/bin/codarvine-read --version"
/usr/bin/codarvine-read --version

echo "== /usr/bin/codarvine-rfid under Xvfb"
cat >"$work/window.sh" <<'WINDOW'
# Starts the installed program and waits, for at most 30 seconds, until its main window is mapped on the screen.
/usr/bin/codarvine-rfid >"$1/window.log" 2>&1 &
program=$!
shown=1
for _ in $(seq 1 300); do
    if xwininfo -name "Codarvine RFID" 2>/dev/null | grep -q "Map State: IsViewable"; then
        shown=0
        break
    fi
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
xwininfo -name "Codarvine RFID" 2>/dev/null | grep -E "Window id|Width|Height|Map State" || true
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null
[ "$shown" -eq 0 ] || { echo "no window" >&2; cat "$1/window.log" >&2; }
exit "$shown"
WINDOW
bash tests/x11/xvfb-run.sh bash "$work/window.sh" "$work"
echo "the window is shown"

echo "== installed desktop entry and AppStream file"
desktop-file-validate /usr/share/applications/*.rfid.desktop
appstreamcli validate --no-net /usr/share/metainfo/*.rfid.metainfo.xml
