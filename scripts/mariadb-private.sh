# Sourced by test.sh and the benchmarks: starts a throw-away MariaDB server as the current user on a
# temporary data folder, a free loopback port and its own socket, and stops it on exit.
# Exports PENDRAKE_MYSQL_HOST, _PORT, _USER, _PASSWORD, _SOCKET, _DATABASE.
# With PENDRAKE_MARIADB_DATADIR set, the data live in that folder instead and are kept after the stop
# (the benchmarks reuse their generated tables); PENDRAKE_MARIADB_ARGS adds server options.

pendrake_free_port() {
  python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

pendrake_mariadb_stop() {
  if [ -n "${PENDRAKE_MARIADB_PID:-}" ] && kill -0 "$PENDRAKE_MARIADB_PID" 2>/dev/null; then
    kill "$PENDRAKE_MARIADB_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$PENDRAKE_MARIADB_PID" 2>/dev/null || break
      sleep 0.2
    done
    kill -9 "$PENDRAKE_MARIADB_PID" 2>/dev/null || true
  fi
  if [ -n "${PENDRAKE_MARIADB_DIR:-}" ]; then rm -rf "$PENDRAKE_MARIADB_DIR"; fi
  PENDRAKE_MARIADB_PID=
}

pendrake_mariadb_start() {
  local user port dir datadir
  user=$(id -un)
  port=$(pendrake_free_port)
  dir=$(mktemp -d /tmp/pendrake-mariadb.XXXXXX)
  PENDRAKE_MARIADB_DIR=$dir
  chmod 755 "$dir"
  datadir=${PENDRAKE_MARIADB_DATADIR:-$dir/data}
  if [ ! -d "$datadir/mysql" ]; then
    mariadb-install-db --no-defaults --user="$user" --datadir="$datadir" \
      --auth-root-authentication-method=socket >"$dir/install.log" 2>&1 || {
      cat "$dir/install.log" >&2
      return 1
    }
  fi
  # shellcheck disable=SC2086
  mariadbd --no-defaults --user="$user" --datadir="$datadir" --port="$port" \
    --bind-address=127.0.0.1 --socket="$dir/mysql.sock" --pid-file="$dir/mysql.pid" \
    --skip-name-resolve --local-infile=1 --max-connections=500 \
    --innodb-buffer-pool-size=512M --innodb-flush-log-at-trx-commit=2 \
    --log-error="$dir/error.log" ${PENDRAKE_MARIADB_ARGS:-} >/dev/null 2>&1 &
  PENDRAKE_MARIADB_PID=$!
  for _ in $(seq 1 150); do
    if mariadb --no-defaults --socket="$dir/mysql.sock" -uroot -e 'select 1' >/dev/null 2>&1; then
      break
    fi
    if ! kill -0 "$PENDRAKE_MARIADB_PID" 2>/dev/null; then
      cat "$dir/error.log" >&2
      return 1
    fi
    sleep 0.2
  done
  mariadb --no-defaults --socket="$dir/mysql.sock" -uroot <<'SQL'
CREATE USER IF NOT EXISTS 'pendrake'@'%' IDENTIFIED BY 'pendrake';
CREATE USER IF NOT EXISTS 'pendrake'@'localhost' IDENTIFIED BY 'pendrake';
GRANT ALL PRIVILEGES ON *.* TO 'pendrake'@'%' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'pendrake'@'localhost' WITH GRANT OPTION;
CREATE DATABASE IF NOT EXISTS pendrake_test CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
SQL
  export PENDRAKE_MYSQL_HOST=127.0.0.1
  export PENDRAKE_MYSQL_PORT=$port
  export PENDRAKE_MYSQL_USER=pendrake
  export PENDRAKE_MYSQL_PASSWORD=pendrake
  export PENDRAKE_MYSQL_SOCKET=$dir/mysql.sock
  export PENDRAKE_MYSQL_DATABASE=pendrake_test
  echo "Private MariaDB on 127.0.0.1:$port (data in $dir)"
}
