#!/usr/bin/env bash
# Throughput and peak memory of Pendrake against the MariaDB client tools, measured in the same run on
# a private MariaDB (see bench/README.md).
#
#   bench/run.sh [case] [rows]
#     case  read | copy | oracle | memory | parallel | ssh | all   (default all; ssh is not part of all:
#           it needs root for its private sshd; parallel is not either: it takes long)
#     rows  rows of the table, e.g. 10000, 100000, 1000000, 10000000   (default 1000000; for parallel
#           the rows of each of its 8 tables, default 250000)
#
# Environment: PENDRAKE_BENCH_REPEAT runs per figure (default 3; the median is shown),
# PENDRAKE_BUILD_DIR build folder (default build), PENDRAKE_BUILD_JOBS jobs when it builds,
# PENDRAKE_BENCH_PERF=1 records Pendrake's runs with perf (see profiler below),
# PENDRAKE_BENCH_ORACLE_LOGON_MS milliseconds each logon to the fake Oracle client takes (default 0; a
# real Oracle logon takes tens to hundreds over a network).
# Besides the table it prints one line per figure for scripts:
#   RESULT <case> <rows> <pendrake rows/s> <reference rows/s> <ratio>
#   RESULT <memory case> <rows> <peak MiB> <reference peak MiB> <ratio>
#   RESULT ssh-forward <rows> <tunnel MB/s> <OpenSSH forward MB/s> <ratio>
#   RESULT parallel-<N> <rows of all tables> <rows/s with N workers> <rows/s with 1> <ratio>
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

CASE=${1:-all}
ROWS=${2:-1000000}
[ "$CASE" = parallel ] && ROWS=${2:-250000}
REPEAT=${PENDRAKE_BENCH_REPEAT:-3}
# The ssh ratio sits near 1 and this machine's runs of the same code differ by more than the tunnel
# costs: five rounds give a steadier median.
[ "$CASE" = ssh ] && REPEAT=${PENDRAKE_BENCH_REPEAT:-5}
BUILD_DIR=$ROOT/${PENDRAKE_BUILD_DIR:-build}
BENCH_DATA=$BUILD_DIR/bench-data
BIN=$BUILD_DIR/bench/pendrake_bench
FAKE_LIB=$BUILD_DIR/tests/fakeoci/lib

case $CASE in read | copy | oracle | memory | parallel | ssh | all) ;; *)
  echo "usage: bench/run.sh [read|copy|oracle|memory|parallel|ssh|all] [rows]" >&2
  exit 2
  ;;
esac
if ! [[ $ROWS =~ ^[1-9][0-9]*$ ]]; then
  echo "rows must be a positive number, not '$ROWS'" >&2
  exit 2
fi
if [ ! -x /usr/bin/time ]; then
  echo "/usr/bin/time is missing: install the Debian package 'time' (scripts/setup.sh does)" >&2
  exit 2
fi

if [ ! -x "$BIN" ] || [ ! -f "$FAKE_LIB/libclntsh.so" ]; then
  [ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD_DIR" -j "${PENDRAKE_BUILD_JOBS:-$(nproc)}" --target pendrake_bench fakeoci
fi

TMP=$(mktemp -d /tmp/pendrake-bench.XXXXXX)
mkdir -p "$BENCH_DATA"
export PENDRAKE_MARIADB_DATADIR=$BENCH_DATA/mariadb
# shellcheck source=scripts/mariadb-private.sh
. scripts/mariadb-private.sh
# shellcheck source=bench/data.sh
. bench/data.sh
cleanup() {
  if declare -F ssh_bench_stop >/dev/null; then ssh_bench_stop; fi
  pendrake_mariadb_stop
  rm -rf "$TMP"
}
trap cleanup EXIT INT TERM
pendrake_mariadb_start >/dev/null

TABLE=rows_$ROWS
CLIENT_CNF=$TMP/client.cnf
cat >"$CLIENT_CNF" <<EOF
[client]
host=$PENDRAKE_MYSQL_HOST
port=$PENDRAKE_MYSQL_PORT
user=$PENDRAKE_MYSQL_USER
password=$PENDRAKE_MYSQL_PASSWORD
default-character-set=utf8mb4
EOF
# Pendrake's runs keep their per-user files (settings, bad-row files) away from the user's own.
export XDG_CONFIG_HOME=$TMP/config HOME=$TMP/home
mkdir -p "$HOME"
unset PENDRAKE_FAKEOCI_LOG ORACLE_HOME

bench_ensure_table "$ROWS"
bench_reset_dest "$ROWS"

RESULTS=()
printf '%-26s %9s %9s %11s   %-24s %9s %11s %7s %9s %7s %8s %8s\n' case rows seconds rows/s reference seconds rows/s ratio \
  "peak MiB" "cpu s" "srv cpu" "ref srv"

# run_once LABEL COMMAND...: runs the command (one of the exported functions below) once under
# /usr/bin/time and adds "seconds peak-KiB user-s system-s" to $TMP/LABEL and the server's CPU ticks
# to $TMP/LABEL.server. The peak is that of the largest process the command ran.
run_once() {
  local label=$1 before
  shift
  before=$(server_ticks)
  if ! /usr/bin/time -f '%e %M %U %S' -o "$TMP/time" bash -c "$*" >"$TMP/out" 2>"$TMP/err"; then
    echo "FAILED: $label: $*" >&2
    tail -n 20 "$TMP/err" "$TMP/out" >&2
    return 1
  fi
  # The server's CPU seconds during the run: on a small machine the copies share the cores with it.
  echo "$(($(server_ticks) - before))" >>"$TMP/$label.server"
  tail -n 1 "$TMP/time" >>"$TMP/$label"
}
# run_timed LABEL COMMAND...: run_once REPEAT times.
run_timed() {
  local i
  : >"$TMP/$1"
  : >"$TMP/$1.server"
  for ((i = 1; i <= REPEAT; i++)); do
    run_once "$@"
  done
}
server_ticks() { awk '{ print $14 + $15 }' "/proc/$PENDRAKE_MARIADB_PID/stat"; }
server_cpu() { sort -n "$TMP/$1.server" | awk -v t="$(getconf CLK_TCK)" '{ s[NR] = $1 } END { printf "%.2f", s[int((NR + 1) / 2)] / t }'; }
median_seconds() { sort -n "$TMP/$1" | awk '{ s[NR] = $1 } END { print (NR % 2) ? s[(NR + 1) / 2] : (s[NR / 2] + s[NR / 2 + 1]) / 2 }'; }
cpu_seconds() { awk '{ print $3 + $4 }' "$TMP/$1" | sort -n | awk '{ s[NR] = $1 } END { print s[int((NR + 1) / 2)] }'; }
peak_mib() { awk '$2 > m { m = $2 } END { printf "%.1f", m / 1024 }' "$TMP/$1"; }
rate() { awk -v r="$ROWS" -v s="$1" 'BEGIN { printf "%.0f", (s > 0 ? r / s : 0) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# report CASE LABEL REFERENCE-NAME REFERENCE-LABEL: one table line and one RESULT line.
report() {
  local name=$1 mine=$2 refname=$3 ref=$4 s rs r rr
  s=$(median_seconds "$mine")
  rs=$(median_seconds "$ref")
  r=$(rate "$s")
  rr=$(rate "$rs")
  printf '%-26s %9s %9s %11s   %-24s %9s %11s %7s %9s %7s %8s %8s\n' "$name" "$ROWS" "$s" "$r" "$refname" "$rs" \
    "$rr" "$(ratio "$r" "$rr")" "$(peak_mib "$mine")" "$(cpu_seconds "$mine")" "$(server_cpu "$mine")" \
    "$(server_cpu "$ref")"
  RESULTS+=("RESULT $name $ROWS $r $rr $(ratio "$r" "$rr")")
}
report_memory() {
  local name=$1 mine=$2 ref=$3 m rm
  m=$(peak_mib "$mine")
  rm=$(peak_mib "$ref")
  RESULTS+=("RESULT $name $ROWS $m $rm $(ratio "$m" "$rm")")
}

# A table-to-table session of the benchmark table into the destination type given.
write_session() {
  local file=$1 dest=$2
  {
    printf '[SourceDB]\nDBType=Mysql\nServer=%s\nPort=%s\nUsername=%s\nPassword=%s\nPasswordEncrypted=0\n' \
      "$PENDRAKE_MYSQL_HOST" "$PENDRAKE_MYSQL_PORT" "$PENDRAKE_MYSQL_USER" "$PENDRAKE_MYSQL_PASSWORD"
    printf 'Database=%s\nUseUnicode=True\n' "$BENCH_DB"
    if [ "$dest" = Mysql ]; then
      printf '[TargetDB]\nDBType=Mysql\nServer=%s\nPort=%s\nUsername=%s\nPassword=%s\nPasswordEncrypted=0\n' \
        "$PENDRAKE_MYSQL_HOST" "$PENDRAKE_MYSQL_PORT" "$PENDRAKE_MYSQL_USER" "$PENDRAKE_MYSQL_PASSWORD"
      printf 'Database=%s\nUseUnicode=True\n' "$BENCH_DEST_DB"
      printf '[Load]\nDestSchema=%s\nDestTable=%s\nLoadType=1\n' "$BENCH_DEST_DB" "$TABLE"
    else
      printf '[TargetDB]\nDBType=Oracle\nProtocol=OCI Connect\nDatabase=ORCL\nUsername=scott\n'
      printf 'Password=tiger\nPasswordEncrypted=0\nUseUnicode=True\n'
      printf '[Load]\nDestSchema=SCOTT\nDestTable=BENCH_ROWS\nLoadType=0\n'
    fi
    printf 'ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceSchema=%s\n' "$BENCH_DB"
    printf 'SourceTable=%s\nLoadRowsType=All\nErrorsToAllow=0\n' "$TABLE"
  } >"$file"
}
write_session "$TMP/mysql.uld" Mysql
write_session "$TMP/oracle.uld" Oracle
# One statement per row at a LAN's round trip takes about a millisecond a row: that reference reads
# the first rows of the table only (its rate does not depend on the table's size).
LAN_US=${PENDRAKE_BENCH_LAN_US:-500}
LAN_ONE_BY_ONE_ROWS=${PENDRAKE_BENCH_LAN_ONE_BY_ONE_ROWS:-20000}
((LAN_ONE_BY_ONE_ROWS > ROWS)) && LAN_ONE_BY_ONE_ROWS=$ROWS
write_session "$TMP/oracle-part.uld" Oracle
sed -i "s/^LoadRowsType=All$/LoadRowsType=Part\nLoadRows=$LAN_ONE_BY_ONE_ROWS/" "$TMP/oracle-part.uld"

copy() { # copy mysql|oracle|oracle-part MODE
  local dest=Mysql
  [ "$1" != mysql ] && dest=Oracle
  $(profiler "$1-$2") "$BIN" copy "$dest" "$2" "session=$TMP/$1.uld" "logfile=$TMP/copy.log"
}
ORACLE_DEST_SCRIPT=$ROOT/bench/oracle-dest.json
ORACLE_LOGON_MS=${PENDRAKE_BENCH_ORACLE_LOGON_MS:-0}
if ! [[ $ORACLE_LOGON_MS =~ ^[0-9]+$ ]]; then
  echo "PENDRAKE_BENCH_ORACLE_LOGON_MS must be a number of milliseconds, not '$ORACLE_LOGON_MS'" >&2
  exit 2
fi
if ((ORACLE_LOGON_MS > 0)); then
  ORACLE_DEST_SCRIPT=$TMP/oracle-dest.json
  sed "1s/^{/{\"server\": {\"logonMs\": $ORACLE_LOGON_MS}, /" "$ROOT/bench/oracle-dest.json" >"$ORACLE_DEST_SCRIPT"
fi
copy_into_oracle() { # copy_into_oracle MODE [ROUND-TRIP-US [SESSION]]
  LD_LIBRARY_PATH=$FAKE_LIB PENDRAKE_FAKEOCI_SCRIPT=$ORACLE_DEST_SCRIPT \
    PENDRAKE_FAKEOCI_ROUNDTRIP_US=${2:-0} copy "${3:-oracle}" "$1"
}
# The copy must have written every row (or the rows given), and the rows must be the source's.
check_copy() {
  if ! grep -q "Total Convert Records: ${3:-$ROWS}" "$TMP/copy.log"; then
    echo "FAILED: $1 did not convert ${3:-$ROWS} rows:" >&2
    tail -n 20 "$TMP/copy.log" >&2
    exit 1
  fi
  if [ "$2" = mysql ] && ! bench_same_rows "$ROWS"; then
    echo "FAILED: $1: the destination rows differ from the source rows" >&2
    exit 1
  fi
  rm -f "$TMP/copy.log"
}

# With PENDRAKE_BENCH_PERF set, Pendrake's runs are recorded by perf into $BENCH_DATA/perf-<run>.data;
# with PENDRAKE_BENCH_CALLGRIND set, they run under callgrind into $BENCH_DATA/callgrind-<run>.out
# (instruction counts do not swing with the machine's load). The figures are then not comparable.
profiler() {
  if [ -n "${PENDRAKE_BENCH_CALLGRIND:-}" ]; then
    echo "valgrind -q --tool=callgrind --callgrind-out-file=$BENCH_DATA/callgrind-$1.out"
  elif [ -n "${PENDRAKE_BENCH_PERF:-}" ]; then
    echo "perf record -q -F 1999 ${PENDRAKE_BENCH_PERF_ARGS:--g} -o $BENCH_DATA/perf-$1.data --"
  fi
}
pendrake_read() {
  PENDRAKE_MYSQL_DATABASE=$BENCH_DB $(profiler read) "$BIN" read "$TABLE"
}
client_read() {
  mariadb --defaults-file="$CLIENT_CNF" --quick --batch "$BENCH_DB" -e "select * from $TABLE" >/dev/null
}
dump_restore() {
  set -o pipefail
  mariadb --defaults-file="$CLIENT_CNF" "$BENCH_DEST_DB" -e "TRUNCATE TABLE $TABLE"
  mariadb-dump --defaults-file="$CLIENT_CNF" --extended-insert --no-create-info --skip-triggers \
    "$BENCH_DB" "$TABLE" | mariadb --defaults-file="$CLIENT_CNF" "$BENCH_DEST_DB"
}
load_data() {
  mariadb --defaults-file="$CLIENT_CNF" --local-infile=1 "$BENCH_DEST_DB" -e "TRUNCATE TABLE $TABLE;
    LOAD DATA LOCAL INFILE '$BENCH_DATA/files/$TABLE.csv' INTO TABLE $TABLE CHARACTER SET utf8mb4
    FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY '\"' LINES TERMINATED BY '\\n'"
}

export CLIENT_CNF TABLE BENCH_DB BENCH_DEST_DB BENCH_DATA BIN TMP ROOT FAKE_LIB LAN_US ORACLE_DEST_SCRIPT
export -f profiler copy copy_into_oracle pendrake_read client_read dump_restore load_data

run_read() {
  local round
  : >"$TMP/client-read" && : >"$TMP/client-read.server" && : >"$TMP/read" && : >"$TMP/read.server"
  for ((round = 1; round <= REPEAT; round++)); do
    run_once client-read client_read
    run_once read pendrake_read
  done
  report read read "mariadb --quick --batch" client-read
}

# The copies and their references take turns, round after round, so that each median comes from the
# same spells of a shared machine as the figure it is compared with.
run_copies() {
  local label round
  bench_ensure_csv "$ROWS"
  for label in dump-restore load-data copy-values-array copy-loader; do
    : >"$TMP/$label"
    : >"$TMP/$label.server"
  done
  for ((round = 1; round <= REPEAT; round++)); do
    run_once dump-restore dump_restore
    bench_same_rows "$ROWS" || { echo "FAILED: the dump-and-restore copy differs" >&2; exit 1; }
    run_once copy-values-array copy mysql values_array
    check_copy copy-values-array mysql
    run_once load-data load_data
    bench_same_rows "$ROWS" || { echo "FAILED: the LOAD DATA copy differs" >&2; exit 1; }
    run_once copy-loader copy mysql loader
    check_copy copy-loader mysql
  done
}

run_copy() {
  run_copies
  report copy-values-array copy-values-array "mariadb-dump | mariadb" dump-restore
  report copy-values-array-vs-load copy-values-array "LOAD DATA LOCAL INFILE" load-data
  report copy-loader copy-loader "LOAD DATA LOCAL INFILE" load-data
  report copy-loader-vs-dump copy-loader "mariadb-dump | mariadb" dump-restore
  report_memory memory-values-array copy-values-array dump-restore
  report_memory memory-loader copy-loader load-data
}

# Into the fake Oracle client (call log off): the writer's own choice, array binding, against one
# statement per row ([DBImport] OracleArrayDML=0 does the same), both at a simulated LAN round trip
# (PENDRAKE_FAKEOCI_ROUNDTRIP_US on every call that reaches the server) and without one, where the
# figure is Pendrake's own cost.
run_oracle() {
  local round
  for label in oracle-cpu-array oracle-cpu-one-by-one oracle-lan-array oracle-lan-one-by-one; do
    : >"$TMP/$label"
    : >"$TMP/$label.server"
  done
  for ((round = 1; round <= REPEAT; round++)); do
    run_once oracle-cpu-array copy_into_oracle default
    check_copy oracle-cpu-array oracle
    run_once oracle-cpu-one-by-one copy_into_oracle one_by_one
    check_copy oracle-cpu-one-by-one oracle
    run_once oracle-lan-array copy_into_oracle default "$LAN_US"
    check_copy oracle-lan-array oracle
  done
  # Slow by nature: once, over the first rows.
  run_once oracle-lan-one-by-one copy_into_oracle one_by_one "$LAN_US" oracle-part
  check_copy oracle-lan-one-by-one oracle "$LAN_ONE_BY_ONE_ROWS"
  report_oracle oracle-cpu-array oracle-cpu-array "$ROWS" oracle-cpu-one-by-one "$ROWS"
  report_oracle oracle-lan-array oracle-lan-array "$ROWS" oracle-lan-one-by-one "$LAN_ONE_BY_ONE_ROWS"
  report_memory oracle-memory-array oracle-cpu-array oracle-cpu-one-by-one
}
# report_oracle CASE LABEL ROWS REFERENCE-LABEL REFERENCE-ROWS: rates over each run's own rows.
report_oracle() {
  local name=$1 s rs r rr
  s=$(median_seconds "$2")
  rs=$(median_seconds "$4")
  r=$(awk -v n="$3" -v s="$s" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }')
  rr=$(awk -v n="$5" -v s="$rs" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }')
  printf '%-26s %9s %9s %11s   %-24s %9s %11s %7s %9s %7s %8s %8s\n' "$name" "$3" "$s" "$r" \
    "one by one ($5 rows)" "$rs" "$rr" "$(ratio "$r" "$rr")" "$(peak_mib "$2")" "$(cpu_seconds "$2")" "-" "-"
  RESULTS+=("RESULT $name $ROWS $r $rr $(ratio "$r" "$rr")")
}

case $CASE in
read) run_read ;;
parallel)
  # shellcheck source=bench/parallel.sh
  . bench/parallel.sh
  run_parallel
  ;;
ssh)
  # shellcheck source=bench/ssh.sh
  . bench/ssh.sh
  run_ssh
  ;;
copy) run_copy ;;
oracle) run_oracle ;;
memory)
  REPEAT=1
  run_copies
  report copy-values-array copy-values-array "mariadb-dump | mariadb" dump-restore
  report copy-loader copy-loader "LOAD DATA LOCAL INFILE" load-data
  report_memory memory-values-array copy-values-array dump-restore
  report_memory memory-loader copy-loader load-data
  ;;
all)
  run_read
  run_copy
  run_oracle
  ;;
esac

echo
echo "machine: $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)," \
  "$(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1); load: $(cut -d' ' -f1-3 /proc/loadavg);" \
  "runs per figure: $REPEAT"
printf '%s\n' "${RESULTS[@]}"
