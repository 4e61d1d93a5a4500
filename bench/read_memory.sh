#!/usr/bin/env bash
# Peak memory of a forward-only read of 1,000,000 rows against one of 1,000 rows, on a private
# MariaDB started for the run. Streaming keeps both within a few MB of each other.
#   bench/read_memory.sh            (builds first when build/bench/bench_read is missing)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${PENDRAKE_BUILD_DIR:-build}
if [ ! -x "$BUILD_DIR/bench/bench_read" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD_DIR" --target bench_read
fi

# shellcheck source=scripts/mariadb-private.sh
. scripts/mariadb-private.sh
trap pendrake_mariadb_stop EXIT INT TERM
pendrake_mariadb_start

mariadb --no-defaults --socket="$PENDRAKE_MYSQL_SOCKET" -uroot "$PENDRAKE_MYSQL_DATABASE" <<'SQL'
CREATE TABLE bench_rows (
  id INT PRIMARY KEY, name VARCHAR(100), amount DECIMAL(12,2), counter BIGINT,
  created DATETIME, note TEXT
);
INSERT INTO bench_rows
SELECT seq, CONCAT('name ', seq, ' ', REPEAT('x', 40)), seq / 100, seq * 1000003,
       '2020-01-01 00:00:00' + INTERVAL seq SECOND, REPEAT('note ', 20)
FROM seq_1_to_1000000;
SQL

small=$("$BUILD_DIR/bench/bench_read" 1000)
large=$("$BUILD_DIR/bench/bench_read" 1000000)
echo "1,000 rows:     $small"
echo "1,000,000 rows: $large"
kb() { sed -n 's/.*peak_rss_kb=\([0-9]*\).*/\1/p' <<<"$1"; }
echo "difference in peak memory: $(( $(kb "$large") - $(kb "$small") )) KB"
