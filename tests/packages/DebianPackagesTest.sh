#!/usr/bin/env bash
# The Debian packages as a user meets them: built from the build folder given
# (cmake --build BUILD --target package), checked by lintian (no errors) and appstreamcli
# (the metainfo), installed with apt-get, run from an unrelated folder (both command
# lines, and both window programs headless, each saving a picture of its window), then
# removed: nothing of theirs may be left.
#
#   bash tests/packages/DebianPackagesTest.sh BUILD       (as root, or with sudo)
set -euo pipefail
build="$(cd "${1:?usage: DebianPackagesTest.sh BUILD}" && pwd)"
packages=(ocean-optics-suite ocean-optics-suite-gui)
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
fail() { echo "DebianPackagesTest: $*" >&2; exit 1; }

rm -f "$build"/*.deb
cmake --build "$build" --target package >/dev/null
debs=()
for p in "${packages[@]}"; do
  deb=$(ls "$build/${p}_"*.deb 2>/dev/null | head -n 1) || true
  [ -n "$deb" ] || fail "no package $p in $build"
  debs+=("$deb")
done

work="$(mktemp -d)"
cleanup() {
  $sudo apt-get remove -y -qq --purge "${packages[@]}" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# lintian: no errors; the warnings it prints are the ones kept (docs/install.md, "Debian packages").
lintian --fail-on error --tag-display-limit 0 "${debs[@]}" || fail "lintian reports errors"

# The AppStream metainfo, as packed.
dpkg-deb -x "${debs[1]}" "$work/unpacked"
metainfo=("$work"/unpacked/usr/share/metainfo/*.metainfo.xml)
((${#metainfo[@]} == 2)) || fail "expected 2 metainfo files, found ${#metainfo[@]}"
appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli validate refuses the metainfo"

# Installed from the files, as a user installs them, with their dependencies.
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "installed"; then
    $sudo apt-get remove -y -qq --purge "$p" >/dev/null
  fi
done
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${debs[@]}" >/dev/null
files="$work/files"
dpkg-query -L "${packages[@]}" | sort -u >"$files"

mkdir "$work/elsewhere"
cd "$work/elsewhere"
for command in "orvel run --quiet --set Nphoton=1000" "pallix k --quiet" \
  "orvel run --quiet --set Nphoton=1000 --set NSensor=2 --seed 1 --out result"; do
  out=$($command 2>"$work/errors") || fail "$command: status $?: $(cat "$work/errors")"
  [ -n "$out" ] || fail "$command: no output"
done
[ -s result/results.nc ] && [ -s result/contrast.tsv ] || fail "orvel run --out: no result folder"
for program in OrvelWin PallixWin32; do
  variable="$(echo "$program" | tr '[:lower:]' '[:upper:]')_SCREENSHOT"
  env QT_QPA_PLATFORM=offscreen "$variable=$work/$program.png" timeout 120 "$program" 2>"$work/errors" ||
    fail "$program: status $?: $(cat "$work/errors")"
  [ -s "$work/$program.png" ] || fail "$program: no picture of its window"
done
for path in /usr/share/man/man1/orvel.1.gz /usr/share/man/man1/pallix.1.gz \
  /usr/share/bash-completion/completions/orvel /usr/share/applications/orvelwin.desktop \
  /usr/share/icons/hicolor/128x128/apps/pallixwin32.png /usr/lib/orvel/phaseFunction/petzold.txt; do
  [ -e "$path" ] || fail "$path is not installed"
done
cd /

# Removed: every file is gone, and a folder that stays belongs to another package.
$sudo apt-get remove -y -qq --purge "${packages[@]}" >/dev/null
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "installed"; then fail "$p is still installed"; fi
done
while read -r path; do
  [ -n "$path" ] && [ "$path" != "/." ] || continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    dpkg-query -S "$path" >/dev/null 2>&1 || fail "$path is left behind"
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "$path is left behind"
  fi
done <"$files"
echo "DebianPackagesTest: ${packages[*]} built, installed, run and removed"
