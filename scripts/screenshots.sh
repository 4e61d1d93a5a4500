#!/usr/bin/env bash
# Pictures of the desktop application for people to look at: starts a private MariaDB loaded with
# examples/demo-schema.sql, runs the window set-up under Xvfb (1280x800) with the test suite's fake
# Oracle client as the target, and saves main-window.png, logon-mysql.png, logon-oracle.png,
# object-tree.png, data-viewer.png, sql-window.png, sql-edit.png, create-table.png and db-info.png.
#
#   scripts/screenshots.sh [OUTDIR]        (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${PENDRAKE_BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/screenshots}")

# Xvfb, and fonts for the demo's Chinese name and emoji.
PACKAGES=(xvfb xauth fonts-wqy-microhei fonts-noto-color-emoji)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" --target pendrake_screenshots fakeoci

# shellcheck source=scripts/mariadb-private.sh
. "$ROOT/scripts/mariadb-private.sh"
WORK=$(mktemp -d)
cleanup() {
  pendrake_mariadb_stop
  rm -rf "$WORK"
}
trap cleanup EXIT
pendrake_mariadb_start
mariadb --no-defaults --default-character-set=utf8mb4 --socket="$PENDRAKE_MYSQL_SOCKET" -u root < examples/demo-schema.sql

# The Oracle end: the fake client answers the dictionary questions for a SCOTT schema.
cat > "$WORK/oracle.json" <<'JSON'
{"statements": [
 {"match": "from sys.all_users", "columns": [{"name": "USERNAME", "type": "VARCHAR2", "size": 128}],
  "rows": [["HR"], ["PUBLIC"], ["SCOTT"], ["SYSTEM"]]},
 {"match": "SYS_CONTEXT", "columns": [{"name": "CURRENT_SCHEMA", "type": "VARCHAR2", "size": 128}],
  "rows": [["SCOTT"]]},
 {"match": "FROM ALL_VIEWS", "columns": [{"name": "TABLE_CATALOG", "type": "VARCHAR2", "size": 1},
  {"name": "TABLE_SCHEMA", "type": "VARCHAR2", "size": 128}, {"name": "TABLE_NAME", "type": "VARCHAR2", "size": 128},
  {"name": "TABLE_TYPE", "type": "VARCHAR2", "size": 5}], "rows": [[null, "SCOTT", "EMP_DETAILS", "VIEW"]]},
 {"match": "FROM ALL_TABLES", "columns": [{"name": "TABLE_CATALOG", "type": "VARCHAR2", "size": 1},
  {"name": "TABLE_SCHEMA", "type": "VARCHAR2", "size": 128}, {"name": "TABLE_NAME", "type": "VARCHAR2", "size": 128},
  {"name": "TABLE_TYPE", "type": "VARCHAR2", "size": 5}],
  "rows": [[null, "SCOTT", "BONUS", "TABLE"], [null, "SCOTT", "DEPT", "TABLE"], [null, "SCOTT", "EMP", "TABLE"],
           [null, "SCOTT", "SALGRADE", "TABLE"]]},
 {"match": "v$version", "columns": [{"name": "BANNER", "type": "VARCHAR2", "size": 200}],
  "rows": [["Oracle Database 23ai Free Release 23.0.0.0.0"]]}
]}
JSON

mkdir -p "$OUT"
env XDG_CONFIG_HOME="$WORK/config" LD_LIBRARY_PATH="$ROOT/$BUILD_DIR/tests/fakeoci/lib" ORACLE_HOME= \
  PENDRAKE_FAKEOCI_SCRIPT="$WORK/oracle.json" PENDRAKE_FAKEOCI_LOG="$WORK/oci.log" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD_DIR/tests/screenshots/pendrake_screenshots" "$OUT"
echo "Pictures in $OUT"
