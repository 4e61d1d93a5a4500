#!/usr/bin/env bash
# The SQL window running a select of ROWS rows (default 1,000,000) of a private MariaDB: time from Run
# to the first rows in the grid and peak memory after scrolling BLOCKS blocks of 50 (default 2000, i.e. 100,000
# rows), beside the time the mariadb client takes to print its first row of the same select.
#   bench/sql-window.sh [ROWS] [BLOCKS]
set -euo pipefail
cd "$(dirname "$0")/.."
ROWS=${1:-1000000}
BLOCKS=${2:-2000}
BUILD_DIR=${PENDRAKE_BUILD_DIR:-build}
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" --target sql_window_bench >/dev/null

# shellcheck source=scripts/mariadb-private.sh
. scripts/mariadb-private.sh
trap pendrake_mariadb_stop EXIT INT TERM
pendrake_mariadb_start
sql() { mariadb --no-defaults --socket="$PENDRAKE_MYSQL_SOCKET" -uroot "$PENDRAKE_MYSQL_DATABASE" "$@"; }
sql <<SQL
CREATE TABLE view_rows (
  id INT PRIMARY KEY, name VARCHAR(100), amount DECIMAL(12,2), counter BIGINT, created DATETIME, note TEXT
);
INSERT INTO view_rows
SELECT seq, CONCAT('name ', seq, ' ', REPEAT('x', 40)), seq / 100, seq * 1000003,
       '2020-01-01 00:00:00' + INTERVAL seq SECOND, REPEAT('note ', 20)
FROM seq_1_to_$ROWS;
SQL

start=$(date +%s%N)
sql --quick --batch --skip-column-names -e "select * from view_rows" | head -n 1 >/dev/null
client_ms=$(( ($(date +%s%N) - start) / 1000000 ))
figures=$("$BUILD_DIR/bench/sql_window_bench" "$PENDRAKE_MYSQL_DATABASE" view_rows "$BLOCKS")
echo "mariadb client, first row: ${client_ms} ms"
echo "Pendrake SQL window:       $figures"
