# Sourced by test.sh: starts a throw-away OpenSSH server for the tunnel tests and stops it on exit.
# It listens on a free loopback port with its own host key and configuration (never the machine's
# own sshd or port 22) and accepts only the test user "pendrake-ssh" by password, for port
# forwarding to loopback addresses. Needs root: it creates that user when missing and keeps its
# password (random, made once) in a root-only file. The account is locked again when the last
# private sshd of this machine stops, so the password is usable only while tests run.
# Exports PENDRAKE_SSH_HOST, _PORT, _USER, _PASSWORD, _HOSTKEY_FINGERPRINT.
# On failure it says why and exports nothing, so the tunnel tests fail with their message.

PENDRAKE_SSH_TEST_USER=pendrake-ssh
PENDRAKE_SSH_STATE_DIR=/var/lib/pendrake-test

pendrake_sshd_free_port() {
  python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

# Runs the given command while holding the machine-wide lock of the test user.
pendrake_sshd_locked() {
  (
    flock 9
    "$@"
  ) 9>"$PENDRAKE_SSH_STATE_DIR/ssh.lock"
}

# Creates the user when missing, sets its password and unlocks it; records this server as active.
pendrake_sshd_prepare_user() {
  local pwfile=$PENDRAKE_SSH_STATE_DIR/ssh-password
  if ! id "$PENDRAKE_SSH_TEST_USER" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
      "$PENDRAKE_SSH_TEST_USER" || return 1
  fi
  if [ ! -s "$pwfile" ]; then
    (umask 077 && head -c 18 /dev/urandom | base64 | tr '+/' 'xy' >"$pwfile") || return 1
  fi
  printf '%s:%s\n' "$PENDRAKE_SSH_TEST_USER" "$(cat "$pwfile")" | chpasswd || return 1
  usermod --unlock "$PENDRAKE_SSH_TEST_USER" >/dev/null 2>&1 || true
  mkdir -p "$PENDRAKE_SSH_STATE_DIR/active"
  touch "$PENDRAKE_SSH_STATE_DIR/active/$1"
}

# Forgets this server; locks the account when no other private sshd is running.
pendrake_sshd_release_user() {
  local entry pid
  rm -f "$PENDRAKE_SSH_STATE_DIR/active/$1"
  for entry in "$PENDRAKE_SSH_STATE_DIR"/active/*; do
    [ -e "$entry" ] || continue
    pid=${entry##*/}
    if kill -0 "$pid" 2>/dev/null; then
      return 0
    fi
    rm -f "$entry"
  done
  usermod --lock "$PENDRAKE_SSH_TEST_USER" >/dev/null 2>&1 || true
}

pendrake_sshd_stop() {
  if [ -n "${PENDRAKE_SSHD_PID:-}" ]; then
    if kill -0 "$PENDRAKE_SSHD_PID" 2>/dev/null; then
      kill "$PENDRAKE_SSHD_PID" 2>/dev/null || true
      for _ in $(seq 1 50); do
        kill -0 "$PENDRAKE_SSHD_PID" 2>/dev/null || break
        sleep 0.1
      done
      kill -9 "$PENDRAKE_SSHD_PID" 2>/dev/null || true
    fi
    pendrake_sshd_locked pendrake_sshd_release_user "$PENDRAKE_SSHD_PID"
  fi
  [ -n "${PENDRAKE_SSHD_DIR:-}" ] && rm -rf "$PENDRAKE_SSHD_DIR"
  PENDRAKE_SSHD_PID=
  PENDRAKE_SSHD_DIR=
}

pendrake_sshd_write_config() {
  local dir=$1 port=$2
  cat >"$dir/sshd_config" <<EOF
ListenAddress 127.0.0.1:$port
HostKey $dir/host_ed25519_key
PidFile $dir/sshd.pid
UsePAM no
UseDNS no
PermitRootLogin no
AllowUsers $PENDRAKE_SSH_TEST_USER
PasswordAuthentication yes
PermitEmptyPasswords no
KbdInteractiveAuthentication no
PubkeyAuthentication no
AuthorizedKeysFile none
AllowTcpForwarding local
PermitOpen 127.0.0.1:*
GatewayPorts no
AllowAgentForwarding no
AllowStreamLocalForwarding no
X11Forwarding no
PermitTTY no
PermitTunnel no
ForceCommand /usr/sbin/nologin
LogLevel VERBOSE
EOF
}

pendrake_sshd_start() {
  local dir port
  if [ "$(id -u)" != 0 ]; then
    echo "Private sshd not started: creating the test user needs root. The SSH tunnel tests will fail." >&2
    return 0
  fi
  if [ ! -x /usr/sbin/sshd ]; then
    echo "Private sshd not started: /usr/sbin/sshd is missing (Debian package openssh-server)." >&2
    return 0
  fi
  mkdir -p "$PENDRAKE_SSH_STATE_DIR" && chmod 700 "$PENDRAKE_SSH_STATE_DIR"
  # sshd's privilege separation folder; Debian's service creates it, a machine without one lacks it.
  mkdir -p /run/sshd && chmod 755 /run/sshd
  dir=$(mktemp -d /tmp/pendrake-sshd.XXXXXX)
  PENDRAKE_SSHD_DIR=$dir
  ssh-keygen -q -t ed25519 -N '' -C pendrake-test -f "$dir/host_ed25519_key" || return 0
  port=$(pendrake_sshd_free_port)
  pendrake_sshd_write_config "$dir" "$port"
  /usr/sbin/sshd -D -f "$dir/sshd_config" -E "$dir/sshd.log" &
  PENDRAKE_SSHD_PID=$!
  if ! pendrake_sshd_locked pendrake_sshd_prepare_user "$PENDRAKE_SSHD_PID"; then
    echo "Private sshd not started: could not prepare the user $PENDRAKE_SSH_TEST_USER." >&2
    pendrake_sshd_stop
    return 0
  fi
  for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      break
    fi
    if ! kill -0 "$PENDRAKE_SSHD_PID" 2>/dev/null; then
      echo "Private sshd did not start:" >&2
      cat "$dir/sshd.log" >&2
      pendrake_sshd_stop
      return 0
    fi
    sleep 0.1
  done
  export PENDRAKE_SSH_HOST=127.0.0.1
  export PENDRAKE_SSH_PORT=$port
  export PENDRAKE_SSH_USER=$PENDRAKE_SSH_TEST_USER
  PENDRAKE_SSH_PASSWORD=$(cat "$PENDRAKE_SSH_STATE_DIR/ssh-password")
  export PENDRAKE_SSH_PASSWORD
  PENDRAKE_SSH_HOSTKEY_FINGERPRINT=$(ssh-keygen -l -E sha256 -f "$dir/host_ed25519_key.pub" | awk '{print $2}')
  export PENDRAKE_SSH_HOSTKEY_FINGERPRINT
  echo "Private sshd on 127.0.0.1:$port (log in $dir/sshd.log)"
}
