# Sourced by bench/run.sh: a many-tables session of 8 tables of ROWS rows each into the fake Oracle
# client at a simulated round trip (PENDRAKE_FAKEOCI_ROUNDTRIP_US, default 500 µs) with 1, 2 and 4
# workers (parallel=N); and a table-to-table session of one table of SPLIT_ROWS rows (default 1000000,
# PENDRAKE_BENCH_SPLIT_ROWS) from MariaDB into MariaDB with 1 worker and with 2 workers reading it in
# key ranges of SPLIT_CHUNK rows ([DBImport] ChunkRows, default 125000). The figures compare N workers
# with one; on a small machine the workers share its cores with the MariaDB server, so the gain comes
# from overlapping the waits for the servers.

PARALLEL_TABLES=8
PARALLEL_BIN=$BUILD_DIR/src/Pendrake
SPLIT_ROWS=${PENDRAKE_BENCH_SPLIT_ROWS:-1000000}
SPLIT_CHUNK=${PENDRAKE_BENCH_SPLIT_CHUNK:-125000}

# Eight copies of the benchmark table, made with INSERT .. SELECT once.
parallel_tables() {
  local k have
  bench_ensure_table "$ROWS"
  for ((k = 0; k < PARALLEL_TABLES; k++)); do
    have=$(bench_sql "$BENCH_DB" -e "SELECT COUNT(*) FROM information_schema.tables
                      WHERE table_schema = '$BENCH_DB' AND table_name = 'par_$k'")
    if [ "$have" = 1 ] && [ "$(bench_sql "$BENCH_DB" -e "SELECT COUNT(*) FROM par_$k")" = "$ROWS" ]; then
      continue
    fi
    bench_sql "$BENCH_DB" -e "DROP TABLE IF EXISTS par_$k; CREATE TABLE par_$k LIKE rows_$ROWS;
                              INSERT INTO par_$k SELECT * FROM rows_$ROWS"
  done
}

# The fake client's dictionary of the benchmark, listing the eight destination tables.
parallel_script() {
  python3 - "$ORACLE_DEST_SCRIPT" "$TMP/parallel-dest.json" "$PARALLEL_TABLES" <<'PY'
import json, sys
script = json.load(open(sys.argv[1]))
for entry in script["statements"]:
    if entry["match"] == "FROM ALL_TABLES":
        entry["rows"] = [[None, "SCOTT", "PAR_%d" % k, "TABLE"] for k in range(int(sys.argv[3]))]
json.dump(script, open(sys.argv[2], "w"))
PY
}

parallel_session() {
  local k selected="" maps=""
  for ((k = 0; k < PARALLEL_TABLES; k++)); do
    selected+="${selected:+,}par_$k"
    maps+="${maps:+|}-1;par_$k;PAR_$k"
  done
  {
    printf '[SourceDB]\nDBType=Mysql\nServer=%s\nPort=%s\nUsername=%s\nPassword=%s\nPasswordEncrypted=0\n' \
      "$PENDRAKE_MYSQL_HOST" "$PENDRAKE_MYSQL_PORT" "$PENDRAKE_MYSQL_USER" "$PENDRAKE_MYSQL_PASSWORD"
    printf 'Database=%s\nUseUnicode=True\n' "$BENCH_DB"
    printf '[TargetDB]\nDBType=Oracle\nProtocol=OCI Connect\nDatabase=ORCL\nUsername=scott\n'
    printf 'Password=tiger\nPasswordEncrypted=0\nUseUnicode=True\n'
    printf '[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n'
    printf 'SourceSchema=%s\nSelectedItems=%s\nDestSchema=SCOTT\nLoadType=Append\nErrorsToAllow=0\n' \
      "$BENCH_DB" "$selected"
    printf 'TableMaps=%s\n' "$maps"
  } >"$TMP/parallel.ula"
}

parallel_copy() { # parallel_copy WORKERS
  LD_LIBRARY_PATH=$FAKE_LIB PENDRAKE_FAKEOCI_SCRIPT=$TMP/parallel-dest.json \
    PENDRAKE_FAKEOCI_ROUNDTRIP_US=$LAN_US "$PARALLEL_BIN" "session=$TMP/parallel.ula" "parallel=$1" \
    "logfile=$TMP/parallel.log"
}
split_session() {
  {
    printf '[SourceDB]\nDBType=Mysql\nServer=%s\nPort=%s\nUsername=%s\nPassword=%s\nPasswordEncrypted=0\n' \
      "$PENDRAKE_MYSQL_HOST" "$PENDRAKE_MYSQL_PORT" "$PENDRAKE_MYSQL_USER" "$PENDRAKE_MYSQL_PASSWORD"
    printf 'Database=%s\nUseUnicode=True\n' "$BENCH_DB"
    printf '[TargetDB]\nDBType=Mysql\nServer=%s\nPort=%s\nUsername=%s\nPassword=%s\nPasswordEncrypted=0\n' \
      "$PENDRAKE_MYSQL_HOST" "$PENDRAKE_MYSQL_PORT" "$PENDRAKE_MYSQL_USER" "$PENDRAKE_MYSQL_PASSWORD"
    printf 'Database=%s\nUseUnicode=True\n' "$BENCH_DEST_DB"
    printf '[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceSchema=%s\n' "$BENCH_DB"
    printf 'SourceTable=rows_%s\nDestSchema=%s\nDestTable=rows_%s\nLoadType=1\nErrorsToAllow=0\n' \
      "$SPLIT_ROWS" "$BENCH_DEST_DB" "$SPLIT_ROWS"
  } >"$TMP/split.uld"
}

# The copy with the writer's own strategy; the key ranges come from config.ini.
split_copy() { # split_copy WORKERS
  "$BIN" copy Mysql default "session=$TMP/split.uld" "parallel=$1" "logfile=$TMP/split.log"
}
export PARALLEL_BIN
export -f parallel_copy split_copy

run_split() {
  local n round s s1 r r1
  bench_ensure_table "$SPLIT_ROWS"
  bench_reset_dest "$SPLIT_ROWS"
  split_session
  mkdir -p "$XDG_CONFIG_HOME/Pendrake"
  printf '[DBImport]\nChunkRows=%s\n' "$SPLIT_CHUNK" >"$XDG_CONFIG_HOME/Pendrake/config.ini"
  for n in 1 2; do
    : >"$TMP/split-$n"
    : >"$TMP/split-$n.server"
  done
  for ((round = 1; round <= REPEAT; round++)); do
    for n in 1 2; do
      rm -f "$TMP/split.log"
      run_once "split-$n" split_copy "$n"
      if ! grep -q "Total Convert Records: $SPLIT_ROWS" "$TMP/split.log" || ! bench_same_rows "$SPLIT_ROWS"; then
        echo "FAILED: the split copy with $n workers did not copy the $SPLIT_ROWS rows exactly:" >&2
        tail -n 20 "$TMP/split.log" >&2
        exit 1
      fi
    done
  done
  rm -f "$XDG_CONFIG_HOME/Pendrake/config.ini"
  s1=$(median_seconds split-1)
  r1=$(awk -v n="$SPLIT_ROWS" -v s="$s1" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }')
  for n in 1 2; do
    s=$(median_seconds "split-$n")
    r=$(awk -v n="$SPLIT_ROWS" -v s="$s" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }')
    printf '%-26s %9s %9s %11s   %-24s %9s %11s %7s %9s %7s %8s %8s\n' "split-mysql-$n" "$SPLIT_ROWS" "$s" \
      "$r" "1 worker, whole table" "$s1" "$r1" "$(ratio "$r" "$r1")" "$(peak_mib "split-$n")" \
      "$(cpu_seconds "split-$n")" "$(server_cpu "split-$n")" "$(server_cpu split-1)"
    RESULTS+=("RESULT split-mysql-$n $SPLIT_ROWS $r $r1 $(ratio "$r" "$r1")")
  done
}

run_parallel() {
  local n round all=$((ROWS * PARALLEL_TABLES)) s s1 r r1
  if [ ! -x "$PARALLEL_BIN" ]; then
    echo "build the Pendrake target first: cmake --build $BUILD_DIR --target Pendrake" >&2
    exit 2
  fi
  parallel_tables
  parallel_script
  parallel_session
  for n in 1 2 4; do
    : >"$TMP/parallel-$n"
    : >"$TMP/parallel-$n.server"
  done
  for ((round = 1; round <= REPEAT; round++)); do
    for n in 1 2 4; do
      rm -f "$TMP/parallel.log"
      run_once "parallel-$n" parallel_copy "$n"
      if ! grep -q "Total Convert Records: $all" "$TMP/parallel.log"; then
        echo "FAILED: parallel=$n did not convert $all rows:" >&2
        tail -n 20 "$TMP/parallel.log" >&2
        exit 1
      fi
    done
  done
  s1=$(median_seconds parallel-1)
  r1=$(awk -v n="$all" -v s="$s1" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }')
  for n in 1 2 4; do
    s=$(median_seconds "parallel-$n")
    r=$(awk -v n="$all" -v s="$s" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }')
    printf '%-26s %9s %9s %11s   %-24s %9s %11s %7s %9s %7s %8s %8s\n' "parallel-$n" "$all" "$s" "$r" \
      "1 worker" "$s1" "$r1" "$(ratio "$r" "$r1")" "$(peak_mib "parallel-$n")" "$(cpu_seconds "parallel-$n")" \
      "$(server_cpu "parallel-$n")" "$(server_cpu parallel-1)"
    RESULTS+=("RESULT parallel-$n $all $r $r1 $(ratio "$r" "$r1")")
  done
  run_split
}
