#!/usr/bin/env bash
# The sample conversion: installs and builds (setup.sh), starts a throw-away MariaDB loaded with
# examples/demo-schema.sql and runs the many-tables session examples/demo.ula into the Oracle server
# you name. The three tables are created in the Oracle user's schema (or emptied and refilled when
# they exist from an earlier run).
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

if [ -z "$ORA_DATABASE" ] || [ -z "$ORA_USER" ] || [ -z "$ORA_PASSWORD" ]; then
  cat >&2 <<TEXT

Pendrake is built ($PENDRAKE), but the demo needs an Oracle server to copy into, and none was named.

It needs:
  - an Oracle server reachable from here and a user that may create tables in its own schema;
  - the Oracle client library (Instant Client Basic or Basic Light): its folder in LD_LIBRARY_PATH,
    or ORACLE_HOME set to it;
  - the connect string, user and password, given as
        scripts/demo.sh CONNECT USER PASSWORD
    or as PENDRAKE_ORACLE_DATABASE, PENDRAKE_ORACLE_USER and PENDRAKE_ORACLE_PASSWORD.
    CONNECT is a TNS alias, host:port/service (for example dbhost:1521/FREEPDB1) or host:port:SID.

To run the sample session yourself against a MySQL or MariaDB server that holds
examples/demo-schema.sql (for example: mariadb -u root < examples/demo-schema.sql), with the Oracle
server given as host:port:SID (the form logon parameters take):

    $PENDRAKE session=$ROOT/examples/demo.ula logfile=demo.log \\
        mysql_server=HOST mysql_port=3306 mysql_username=USER mysql_password_file=MYSQL.pw \\
        mysql_database=pendrake_demo \\
        oracle_database=HOST:1521:SID oracle_username=USER oracle_password_file=ORACLE.pw

Each password file holds the password on its first line and may be readable by its owner only
(chmod 600); PENDRAKE_MYSQL_PASSWORD and PENDRAKE_ORACLE_PASSWORD in the environment work too.
Passwords given as mysql_password= or oracle_password= are visible in the process list.

A TNS alias or host:port/service goes into a [TargetDB] section of a copy of the session file instead
(Protocol=OCI Connect, Database=CONNECT, Username=, Password=, PasswordEncrypted=0), as this script
does; then no logon parameters are given and [SourceDB] names the MySQL server the same way.

The exit status is 0 when every table was copied; demo.log holds the full report.
TEXT
  exit 2
fi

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
  printf '[TargetDB]\nDBType=Oracle\nProtocol=OCI Connect\nDatabase=%s\nUsername=%s\nPassword=%s\n' \
    "$ORA_DATABASE" "$ORA_USER" "$ORA_PASSWORD"
  printf 'PasswordEncrypted=0\nMode=normal\nUseUnicode=True\n'
  sed "s/^DestSchema=.*/DestSchema=${ORA_USER^^}/" "$ROOT/examples/demo.ula"
} >"$SESSION"
chmod 600 "$SESSION"

LOG=$ROOT/demo.log
echo "Running the sample session into $ORA_USER@$ORA_DATABASE (report: $LOG)"
set +e
"$PENDRAKE" session="$SESSION" logfile="$LOG"
status=$?
set -e
if [ $status -eq 0 ]; then
  echo "Done: every table of the sample schema was copied. Report: $LOG"
else
  echo "The sample session did not fully succeed (exit status $status); see $LOG" >&2
fi
exit $status
