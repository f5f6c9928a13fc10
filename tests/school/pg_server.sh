#!/usr/bin/env bash
# A PostgreSQL 15 server of Debian's packages for the school tests, in a
# temporary folder, on a free local port and a Unix socket, run as an
# unprivileged user (nobody when the tests run as root).
#
#   pg_server.sh start STATE [max_connections] [fsync]   initdb + start; writes STATE (shell variables)
#   pg_server.sh stop STATE      stops the server and removes its folder
#   pg_server.sh halt STATE      stops it at once (immediate), keeping its files
#   pg_server.sh resume STATE    starts it again on the same port
#
# STATE holds PG_DIR, PG_PORT, PG_SOCKET, PG_SUPERUSER and PG_CA (the test CA
# that signed the server's certificate for localhost and 127.0.0.1). The
# superuser connects through the socket only (trust, the socket folder is
# private); every other role needs its SCRAM-SHA-256 password, over TCP with
# TLS offered.
set -euo pipefail

cmd=${1:?usage: pg_server.sh start|stop|halt|resume STATE}
state=${2:?usage: pg_server.sh start|stop|halt|resume STATE}
PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start_server() {
  as_server "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 60 -o "-p $PG_PORT" start >/dev/null
}

case "$cmd" in
start)
  [ -x "$PG_BIN/initdb" ] || { echo "pg_server: $PG_BIN/initdb is missing (apt install postgresql-15)" >&2; exit 1; }
  max_connections=${3:-100}
  fsync=${4:-off}
  PG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/clavora-pg.XXXXXX")
  chmod 755 "$PG_DIR"
  mkdir -p "$PG_DIR/sock" "$PG_DIR/tls"
  PG_SUPERUSER=clavora_su
  PG_SOCKET=$PG_DIR/sock
  PG_CA=$PG_DIR/tls/ca.crt
  # The test CA and the server's certificate.
  (
    cd "$PG_DIR/tls"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Clavora test CA" \
      -keyout ca.key -out ca.crt 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key -out server.csr 2>/dev/null
    printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >ext.cnf
    openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
      -extfile ext.cnf -out server.crt 2>/dev/null
    chmod 600 server.key ca.key
  )
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$PG_DIR/sock" "$PG_DIR/tls"
    chown nobody "$PG_DIR"
  fi
  as_server "$PG_BIN/initdb" -D "$PG_DIR/data" -U "$PG_SUPERUSER" -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 >"$PG_DIR/initdb.log" 2>&1 ||
    { cat "$PG_DIR/initdb.log" >&2; exit 1; }
  as_server tee "$PG_DIR/data/pg_hba.conf" >/dev/null <<HBA
local all $PG_SUPERUSER trust
local all all scram-sha-256
host all $PG_SUPERUSER all reject
host all all 127.0.0.1/32 scram-sha-256
HBA
  as_server tee -a "$PG_DIR/data/postgresql.conf" >/dev/null <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$PG_SOCKET'
unix_socket_permissions = 0700
max_connections = $max_connections
fsync = $fsync
password_encryption = 'scram-sha-256'
ssl = on
ssl_cert_file = '$PG_DIR/tls/server.crt'
ssl_key_file = '$PG_DIR/tls/server.key'
log_min_messages = warning
CONF
  for attempt in 1 2 3 4 5; do
    PG_PORT=$(free_port)
    if start_server; then
      break
    fi
    [ "$attempt" -lt 5 ] || { cat "$PG_DIR/server.log" >&2; exit 1; }
  done
  cat >"$state" <<STATE
PG_DIR='$PG_DIR'
PG_PORT=$PG_PORT
PG_SOCKET='$PG_SOCKET'
PG_SUPERUSER=$PG_SUPERUSER
PG_CA='$PG_CA'
STATE
  ;;
stop)
  [ -f "$state" ] || exit 0
  . "$state"
  as_server "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR" "$state"
  ;;
halt)
  . "$state"
  as_server "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate -w stop >/dev/null
  ;;
resume)
  . "$state"
  start_server
  ;;
*)
  echo "pg_server: unknown command $cmd" >&2
  exit 2
  ;;
esac
