# shellcheck shell=bash
# Sourced by bench/run.sh for the case "ssh": the SSH tunnel against a direct connection and against an
# OpenSSH local forward, through a private sshd (scripts/sshd-private.sh; needs root).
#   ssh-copy     the Oracle session of oracle-cpu-array (the writer's own choice: arrays) with its
#                source logon through the tunnel (UseSSH), against the same session over a direct
#                connection
#   ssh-forward  `mariadb --quick --batch` reading the table through the tunnel (pendrake_bench tunnel),
#                against the same read through `ssh -N -L` to the same sshd; MB/s of the client's output

SSH_TUNNEL_PID=
SSH_TUNNEL_FD=
SSH_OPENSSH_PID=

ssh_bench_stop() {
  if [ -n "$SSH_TUNNEL_FD" ]; then
    exec {SSH_TUNNEL_FD}>&-
    SSH_TUNNEL_FD=
  fi
  [ -n "$SSH_TUNNEL_PID" ] && wait "$SSH_TUNNEL_PID" 2>/dev/null
  [ -n "$SSH_OPENSSH_PID" ] && kill "$SSH_OPENSSH_PID" 2>/dev/null && wait "$SSH_OPENSSH_PID" 2>/dev/null
  SSH_TUNNEL_PID=
  SSH_OPENSSH_PID=
  if declare -F pendrake_sshd_stop >/dev/null; then pendrake_sshd_stop; fi
}

ssh_bench_wait_port() {
  local _
  for _ in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

ssh_bench_start() {
  if [ "$(id -u)" != 0 ]; then
    echo "bench/run.sh ssh needs root: it starts a private sshd with its own test user" >&2
    exit 2
  fi
  # shellcheck source=scripts/sshd-private.sh
  . scripts/sshd-private.sh
  pendrake_sshd_start >&2
  if [ -z "${PENDRAKE_SSH_PORT:-}" ]; then
    echo "FAILED: the private sshd did not start" >&2
    exit 1
  fi
  local key
  key=$(cut -d' ' -f1,2 "$PENDRAKE_SSHD_DIR/host_ed25519_key.pub")
  # Pendrake's runs trust the host key through their own key store, OpenSSH through its file.
  mkdir -p "$XDG_CONFIG_HOME/Pendrake"
  echo "[$PENDRAKE_SSH_HOST]:$PENDRAKE_SSH_PORT $key" >"$XDG_CONFIG_HOME/Pendrake/known_hosts"
  echo "[$PENDRAKE_SSH_HOST]:$PENDRAKE_SSH_PORT $key" >"$TMP/ssh_known_hosts"

  mkfifo "$TMP/tunnel.in"
  "$BIN" tunnel "$PENDRAKE_MYSQL_PORT" <"$TMP/tunnel.in" >"$TMP/tunnel.out" 2>"$TMP/tunnel.err" &
  SSH_TUNNEL_PID=$!
  exec {SSH_TUNNEL_FD}>"$TMP/tunnel.in"
  local _
  for _ in $(seq 1 100); do
    grep -q '^port=' "$TMP/tunnel.out" && break
    kill -0 "$SSH_TUNNEL_PID" 2>/dev/null || break
    sleep 0.1
  done
  SSH_TUNNEL_PORT=$(sed -n 's/^port=//p' "$TMP/tunnel.out")
  if [ -z "$SSH_TUNNEL_PORT" ]; then
    echo "FAILED: pendrake_bench tunnel did not start:" >&2
    cat "$TMP/tunnel.err" >&2
    exit 1
  fi

  # The password stays in the environment; the helper only prints it for ssh.
  # shellcheck disable=SC2016
  printf '#!/bin/sh\nprintf "%%s\\n" "$PENDRAKE_SSH_PASSWORD"\n' >"$TMP/askpass"
  chmod 700 "$TMP/askpass"
  SSH_OPENSSH_PORT=$(pendrake_sshd_free_port)
  SSH_ASKPASS=$TMP/askpass SSH_ASKPASS_REQUIRE=force setsid ssh -N -F /dev/null \
    -o UserKnownHostsFile="$TMP/ssh_known_hosts" -o StrictHostKeyChecking=yes -o PubkeyAuthentication=no \
    -o ExitOnForwardFailure=yes -p "$PENDRAKE_SSH_PORT" \
    -L "127.0.0.1:$SSH_OPENSSH_PORT:127.0.0.1:$PENDRAKE_MYSQL_PORT" \
    "$PENDRAKE_SSH_USER@$PENDRAKE_SSH_HOST" </dev/null 2>"$TMP/openssh.err" &
  SSH_OPENSSH_PID=$!
  if ! ssh_bench_wait_port "$SSH_OPENSSH_PORT"; then
    echo "FAILED: the OpenSSH forward did not start:" >&2
    cat "$TMP/openssh.err" >&2
    exit 1
  fi
}

# The Oracle session of oracle-cpu-array with its source logon through the tunnel.
ssh_write_session() {
  sed '/^\[TargetDB\]/,$d' "$TMP/oracle.uld" >"$TMP/oracle-ssh.uld"
  printf 'UseSSH=1\nSSHHost=%s\nSSHPort=%s\nSSHUserName=%s\nSSHPassword=%s\nSSHPasswordEncrypted=0\n' \
    "$PENDRAKE_SSH_HOST" "$PENDRAKE_SSH_PORT" "$PENDRAKE_SSH_USER" "$PENDRAKE_SSH_PASSWORD" \
    >>"$TMP/oracle-ssh.uld"
  sed -n '/^\[TargetDB\]/,$p' "$TMP/oracle.uld" >>"$TMP/oracle-ssh.uld"
}

client_read_port() {
  mariadb --defaults-file="$CLIENT_CNF" --port="$1" --quick --batch "$BENCH_DB" -e "select * from $TABLE" >/dev/null
}
export -f client_read_port

# report_mbps CASE LABEL REFERENCE-NAME REFERENCE-LABEL BYTES
report_mbps() {
  local name=$1 mine=$2 refname=$3 ref=$4 bytes=$5 s rs m rm
  s=$(median_seconds "$mine")
  rs=$(median_seconds "$ref")
  m=$(awk -v b="$bytes" -v s="$s" 'BEGIN { printf "%.1f", (s > 0 ? b / s / 1e6 : 0) }')
  rm=$(awk -v b="$bytes" -v s="$rs" 'BEGIN { printf "%.1f", (s > 0 ? b / s / 1e6 : 0) }')
  printf '%-26s %9s %9s %11s   %-24s %9s %11s %7s %9s %7s %8s %8s\n' "$name" "$ROWS" "$s" "$m MB/s" "$refname" \
    "$rs" "$rm MB/s" "$(ratio "$m" "$rm")" "$(peak_mib "$mine")" "$(cpu_seconds "$mine")" \
    "$(server_cpu "$mine")" "$(server_cpu "$ref")"
  RESULTS+=("RESULT $name $ROWS $m $rm $(ratio "$m" "$rm")")
}

run_ssh() {
  local label round bytes
  ssh_bench_start
  ssh_write_session
  bytes=$(mariadb --defaults-file="$CLIENT_CNF" --quick --batch "$BENCH_DB" -e "select * from $TABLE" | wc -c)
  for label in ssh-forward openssh-forward ssh-copy direct-copy; do
    : >"$TMP/$label"
    : >"$TMP/$label.server"
  done
  for ((round = 1; round <= REPEAT; round++)); do
    run_once ssh-forward client_read_port "$SSH_TUNNEL_PORT"
    run_once openssh-forward client_read_port "$SSH_OPENSSH_PORT"
    run_once ssh-copy copy_into_oracle default 0 oracle-ssh
    check_copy ssh-copy oracle
    run_once direct-copy copy_into_oracle default
    check_copy direct-copy oracle
  done
  report ssh-copy ssh-copy "same session, direct" direct-copy
  report_mbps ssh-forward ssh-forward "ssh -N -L (OpenSSH)" openssh-forward "$bytes"
  if ! kill -0 "$SSH_TUNNEL_PID" 2>/dev/null || [ -s "$TMP/tunnel.err" ]; then
    echo "FAILED: the tunnel of pendrake_bench stopped:" >&2
    cat "$TMP/tunnel.err" >&2
    exit 1
  fi
}
