#!/usr/bin/env bash
# Sets up and builds like setup.sh, starts a private MariaDB, runs every test through CTest and
# exits with CTest's status. The server is stopped again on exit, also when tests fail.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

"$ROOT/scripts/setup.sh"

BUILD_DIR=${PENDRAKE_BUILD_DIR:-build}
# shellcheck source=scripts/mariadb-private.sh
. "$ROOT/scripts/mariadb-private.sh"
if [ -f "$ROOT/scripts/sshd-private.sh" ]; then
  # shellcheck source=/dev/null
  . "$ROOT/scripts/sshd-private.sh"
fi

cleanup() {
  if declare -F pendrake_sshd_stop >/dev/null; then pendrake_sshd_stop; fi
  pendrake_mariadb_stop
}
trap cleanup EXIT INT TERM

pendrake_mariadb_start
if declare -F pendrake_sshd_start >/dev/null; then pendrake_sshd_start; fi

export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
set +e
# Two at a time: each test process has a database of its own; the few tests that change the
# server's global settings are marked to run alone (tests/CMakeLists.txt). PENDRAKE_CTEST_JOBS=1
# runs them one by one.
ctest --output-on-failure -j "${PENDRAKE_CTEST_JOBS:-2}" ${PENDRAKE_CTEST_ARGS:-}
status=$?
set -e
exit $status
