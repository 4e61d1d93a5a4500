# shellcheck shell=bash
# Sourced by bench/run.sh: the benchmark tables in the private MariaDB and their CSV copies.
# Source rows live in pendrake_bench.rows_<N>, copies go to pendrake_bench_dest.rows_<N>; both
# survive between runs because the server keeps its data in $BENCH_DATA/mariadb.

BENCH_DB=pendrake_bench
BENCH_DEST_DB=pendrake_bench_dest

bench_sql() {
  mariadb --no-defaults --socket="$PENDRAKE_MYSQL_SOCKET" -uroot --batch --skip-column-names "$@"
}

BENCH_TABLE_VERSION="pendrake bench 2" # change it with the definition: older tables are rebuilt

# The rows: an integer key and counter, two decimals, names and cities with non-ASCII text, a date,
# a date-time, a nullable text (null in every fifth row) and a small blob of printable bytes (row
# values travel as texts, so a blob that is not text would not survive any text-based copy).
bench_table_ddl() {
  cat <<SQL
CREATE TABLE IF NOT EXISTS $1 (
  id INT NOT NULL PRIMARY KEY,
  qty INT NOT NULL,
  amount DECIMAL(12,2) NOT NULL,
  rate DECIMAL(10,4),
  name VARCHAR(100) NOT NULL,
  city VARCHAR(40),
  born DATE,
  updated DATETIME,
  note TEXT NULL,
  thumb BLOB
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci COMMENT='$BENCH_TABLE_VERSION'
SQL
}

# Generated in the server from the sequence engine: no rows cross the wire.
bench_fill_sql() {
  cat <<SQL
INSERT INTO $1
SELECT seq, seq % 1000, (seq * 7919 % 100000000) / 100, (seq % 99991) / 1000,
  CONCAT(ELT(1 + seq % 6, 'Müller', 'Łukasz', 'Ångström', 'Šimon', 'Δημήτρης', '山田 太郎'), ' ', seq),
  ELT(1 + seq % 5, 'Zürich', 'Kraków', 'São Paulo', 'Москва', 'Reykjavík'),
  DATE '1950-01-01' + INTERVAL (seq % 25000) DAY,
  TIMESTAMP '2020-01-01 00:00:00' + INTERVAL (seq * 37) SECOND,
  IF(seq % 5 = 0, NULL, CONCAT('Bemerkung ', seq, ': café crème, naïve façade, «ok»')),
  CONCAT('GIF89a', LPAD(HEX(seq), 10, '0'), REPEAT('~', seq % 17))
FROM seq_1_to_$2
SQL
}

# Creates and fills rows_<N> once; a table whose row count is right is kept.
bench_ensure_table() {
  local rows=$1 table=rows_$1 have
  bench_sql -e "CREATE DATABASE IF NOT EXISTS $BENCH_DB CHARACTER SET utf8mb4;
                CREATE DATABASE IF NOT EXISTS $BENCH_DEST_DB CHARACTER SET utf8mb4;"
  have=$(bench_sql "$BENCH_DB" -e "SELECT COUNT(*) FROM information_schema.tables
                    WHERE table_schema = '$BENCH_DB' AND table_name = '$table'
                      AND table_comment = '$BENCH_TABLE_VERSION'")
  if [ "$have" = 1 ] && [ "$(bench_sql "$BENCH_DB" -e "SELECT COUNT(*) FROM $table")" = "$rows" ]; then
    return 0
  fi
  echo "Generating $rows rows into $BENCH_DB.$table ..."
  local started=$SECONDS
  bench_sql "$BENCH_DB" -e "DROP TABLE IF EXISTS $table; $(bench_table_ddl "$table");
                            SET unique_checks = 0; $(bench_fill_sql "$table" "$rows");"
  echo "  done in $((SECONDS - started)) s"
  rm -f "$BENCH_DATA/files/$table.csv"
}

# The destination table, same definition, emptied.
bench_reset_dest() {
  bench_sql "$BENCH_DEST_DB" -e "DROP TABLE IF EXISTS rows_$1; $(bench_table_ddl "rows_$1")"
}

# The CSV the LOAD DATA reference reads, written once by the server.
bench_ensure_csv() {
  local file=$BENCH_DATA/files/rows_$1.csv
  if [ -s "$file" ]; then
    return 0
  fi
  mkdir -p "$BENCH_DATA/files"
  rm -f "$file"
  bench_sql "$BENCH_DB" -e "SELECT * FROM rows_$1 INTO OUTFILE '$file' CHARACTER SET utf8mb4
                            FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY '\"' LINES TERMINATED BY '\\n'"
}

# A fingerprint of every value of the table's rows. A missing text counts as an empty one: values
# travel as texts in Pendrake, where the two are one (as they are in Oracle).
bench_fingerprint() {
  bench_sql -e "SELECT COUNT(*), SUM(c), BIT_XOR(c) FROM (SELECT CRC32(CONCAT_WS('|', id, qty, amount,
                  IFNULL(rate, 'null'), name, city, born, updated, IFNULL(note, ''), HEX(thumb))) AS c
                FROM $1) AS t"
}

# Whether the destination holds exactly the source rows.
bench_same_rows() {
  local a b
  a=$(bench_fingerprint "$BENCH_DB.rows_$1")
  b=$(bench_fingerprint "$BENCH_DEST_DB.rows_$1")
  [ -n "$a" ] && [ "$a" = "$b" ]
}
