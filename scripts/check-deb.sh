#!/usr/bin/env bash
# Builds the Debian package from ./build, checks it with lintian (errors fail), installs it, runs the
# installed pendrake --help and --version, and removes it again. Needs root (dpkg) and lintian; too slow
# for scripts/test.sh, so it is run by hand before a release.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${PENDRAKE_BUILD_DIR:-build}
if [ "$(id -u)" -ne 0 ]; then
  echo "check-deb.sh: run as root (it installs the package with dpkg)" >&2
  exit 2
fi
command -v lintian >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends lintian
cmake --build "$BUILD_DIR" --target Pendrake manpage debian_changelog
rm -f "$BUILD_DIR"/pendrake_*.deb
(cd "$BUILD_DIR" && cpack -G DEB)
deb=$(ls "$BUILD_DIR"/pendrake_*.deb)
echo "== $deb"
dpkg-deb --field "$deb" Package Version Depends
echo "== lintian"
lintian --fail-on error "$deb"
if dpkg-query -W -f='${Status}' pendrake 2>/dev/null | grep -q "install ok installed"; then
  echo "check-deb.sh: pendrake is installed already; not touching it" >&2
  exit 2
fi
echo "== install"
dpkg -i "$deb"
env -u DISPLAY -u WAYLAND_DISPLAY pendrake --version
env -u DISPLAY -u WAYLAND_DISPLAY pendrake --help >/dev/null
man -w pendrake
echo "== remove"
dpkg -r pendrake
test ! -e /usr/bin/pendrake
echo "check-deb.sh: package builds, passes lintian, installs and removes cleanly"
