#!/usr/bin/env bash
# The sample conversion: installs and builds (setup.sh), starts a throw-away MariaDB loaded with
# examples/demo-schema.sql and runs the many-tables session examples/demo.ula into the Oracle server
# you name. The three tables are created in the Oracle user's schema (or emptied and refilled when
# they exist from an earlier run). Without an Oracle server the session writes demo-oracle.sql, a
# script that creates and fills the three tables when run in SQL*Plus or SQLcl.
#
#   scripts/demo.sh CONNECT USER PASSWORD
#
# or from the environment: PENDRAKE_ORACLE_DATABASE (connect string: a TNS alias, host:port/service
# or host:port:SID), PENDRAKE_ORACLE_USER, PENDRAKE_ORACLE_PASSWORD; PENDRAKE_ORACLE_CONNECT in the
# form user/password@connect (as the test suite reads it) is accepted too.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${PENDRAKE_BUILD_DIR:-build}
PENDRAKE=$ROOT/$BUILD_DIR/src/Pendrake

ORA_DATABASE=${1:-${PENDRAKE_ORACLE_DATABASE:-}}
ORA_USER=${2:-${PENDRAKE_ORACLE_USER:-}}
ORA_PASSWORD=${3:-${PENDRAKE_ORACLE_PASSWORD:-}}
if [ -z "$ORA_DATABASE$ORA_USER$ORA_PASSWORD" ] && [ -n "${PENDRAKE_ORACLE_CONNECT:-}" ]; then
  credentials=${PENDRAKE_ORACLE_CONNECT%@*}
  ORA_DATABASE=${PENDRAKE_ORACLE_CONNECT##*@}
  ORA_USER=${credentials%%/*}
  ORA_PASSWORD=${credentials#*/}
fi

"$ROOT/scripts/setup.sh"

# Without an Oracle server the sample session writes an SQL script for SQL*Plus or SQLcl instead,
# which creates and fills the tables wherever it is run; no Oracle client is needed for that.
TO_SCRIPT=0
if [ -z "$ORA_DATABASE" ] || [ -z "$ORA_USER" ] || [ -z "$ORA_PASSWORD" ]; then
  TO_SCRIPT=1
fi
SCRIPT=$ROOT/demo-oracle.sql

# shellcheck source=scripts/mariadb-private.sh
. "$ROOT/scripts/mariadb-private.sh"
WORK=$(mktemp -d /tmp/pendrake-demo.XXXXXX)
chmod 700 "$WORK"
cleanup() {
  pendrake_mariadb_stop
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

pendrake_mariadb_start
mariadb --no-defaults --default-character-set=utf8mb4 --socket="$PENDRAKE_MYSQL_SOCKET" -uroot \
  <"$ROOT/examples/demo-schema.sql"
mariadb --no-defaults --socket="$PENDRAKE_MYSQL_SOCKET" -uroot -e \
  "SELECT table_name AS 'demo table', table_rows AS 'rows' FROM information_schema.tables
   WHERE table_schema = 'pendrake_demo' ORDER BY table_name"

# The logons go into the session's logon sections of a private copy, so no password appears on a
# command line (where other users could read it from the process list).
SESSION=$WORK/demo.ula
{
  printf '[SourceDB]\nDBType=Mysql\nServer=%s\nPort=%s\nUsername=%s\nPassword=%s\nPasswordEncrypted=0\n' \
    "$PENDRAKE_MYSQL_HOST" "$PENDRAKE_MYSQL_PORT" "$PENDRAKE_MYSQL_USER" "$PENDRAKE_MYSQL_PASSWORD"
  printf 'Database=pendrake_demo\nUseUnicode=True\n'
  if [ $TO_SCRIPT -eq 1 ]; then
    cat "$ROOT/examples/demo.ula"
    printf 'SaveToSqlFile=%s\nSqlToSqlEncoding=UTF-8\n' "$SCRIPT"
  else
    printf '[TargetDB]\nDBType=Oracle\nProtocol=OCI Connect\nDatabase=%s\nUsername=%s\nPassword=%s\n' \
      "$ORA_DATABASE" "$ORA_USER" "$ORA_PASSWORD"
    printf 'PasswordEncrypted=0\nMode=normal\nUseUnicode=True\n'
    sed "s/^DestSchema=.*/DestSchema=${ORA_USER^^}/" "$ROOT/examples/demo.ula"
  fi
} >"$SESSION"
chmod 600 "$SESSION"

LOG=$ROOT/demo.log
rm -f "$LOG"
if [ $TO_SCRIPT -eq 1 ]; then
  echo "No Oracle server named: converting the sample schema into the script $SCRIPT (report: $LOG)"
else
  echo "Running the sample session into $ORA_USER@$ORA_DATABASE (report: $LOG)"
fi
set +e
"$PENDRAKE" session="$SESSION" logfile="$LOG" </dev/null >/dev/null
status=$?
set -e
# The table of rows per table closes the report.
counts=$(sed -n '/\] Item  /,$p' "$LOG" 2>/dev/null | sed 's/^\[[^]]*\] //' || true)
if [ $status -ne 0 ]; then
  echo "The sample session did not fully succeed (exit status $status); see $LOG" >&2
  exit $status
fi
if [ $TO_SCRIPT -eq 1 ]; then
  echo "Script: $SCRIPT"
  echo "$counts"
  cat <<TEXT

Run it in the Oracle user's schema that is to receive the tables, as UTF-8, for example:
    NLS_LANG=.AL32UTF8 sqlplus USER@CONNECT @$SCRIPT
It stops at the first failed statement and rolls back what it has not committed. To copy straight
into Oracle instead, name the server: scripts/demo.sh CONNECT USER PASSWORD (needs the Oracle client
library, Instant Client Basic or Basic Light, in LD_LIBRARY_PATH or ORACLE_HOME).
TEXT
else
  echo "$counts"
  echo "Done: every table of the sample schema was copied. Report: $LOG"
fi
