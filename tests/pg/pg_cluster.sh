#!/usr/bin/env bash
# A throwaway PostgreSQL 15 server for the tests that need one.
#   pg_cluster.sh start DIR   a new cluster in DIR, started; its addresses in DIR/urls.env
#   pg_cluster.sh stop DIR    stops it, whatever state it is in, and removes DIR
#   pg_cluster.sh pause DIR / resume DIR   stops it keeping its data / starts it again
# The server never runs as root: as root (CI) it runs as `postgres` (else `nobody`), with DIR
# given to that user; otherwise as the caller. It listens on a Unix socket in DIR, where the
# superuser `postgres` needs no password, and on a free port of 127.0.0.1, where the role
# `roomcfg` (password `roomcfg-test`, may create databases) logs in by scram-sha-256; `roomcfg`
# owns the database `records`. DIR/urls.env, one KEY=VALUE a line:
#   ROOM_PG_PORT=PORT
#   ROOM_PG_SUPERUSER_URL=postgresql://postgres@:PORT/records?host=DIR
#   ROOM_PG_URL=postgresql://roomcfg:roomcfg-test@127.0.0.1:PORT/records
set -euo pipefail

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
readonly SUPERUSER=postgres ROLE=roomcfg PASSWORD=roomcfg-test DATABASE=records
readonly MARKER=.room-pg-cluster  # what `stop` looks for before it removes anything

die() {
  echo "pg_cluster: $*" >&2
  exit 1
}

# The user the server runs as: never root, which PostgreSQL refuses.
server_user() {
  if [ "$(id -u)" -ne 0 ]; then
    id -un
  elif id postgres > /dev/null 2>&1; then
    echo postgres
  else
    echo nobody
  fi
}

# as USER CMD...: runs CMD as USER, from DIR (a root-only working folder would be refused).
as() {
  local user=$1
  shift
  if [ "$(id -u)" -ne 0 ]; then
    (cd "$DIR" && "$@")
  else
    (cd "$DIR" && runuser -u "$user" -- "$@")
  fi
}

port_taken() { (exec 3<> "/dev/tcp/127.0.0.1/$1") 2> /dev/null; }

write_config() {
  cat >> "$DIR/data/postgresql.conf" << EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$DIR'
password_encryption = scram-sha-256
max_connections = 40
shared_buffers = 16MB
# Thrown away after the tests: durability only costs time.
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
  cat > "$DIR/data/pg_hba.conf" << EOF
local all $SUPERUSER trust
host all $ROLE 127.0.0.1/32 scram-sha-256
EOF
}

# Starts the server on a free port, trying another when one is taken meanwhile; prints the port.
start_server() {
  local user=$1 port attempt
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    port_taken "$port" && continue
    if as "$user" "$PG_BIN/pg_ctl" start -w -t 60 -D "$DIR/data" -l "$DIR/server.log" \
      -o "-p $port" > /dev/null; then
      echo "$port"
      return 0
    fi
    grep -q "could not bind\|could not create lock file" "$DIR/server.log" || break
  done
  tail -n 20 "$DIR/server.log" >&2 || true
  die "the server did not start (attempt $attempt; log above)"
}

start() {
  [ -x "$PG_BIN/initdb" ] || die "no PostgreSQL 15 in $PG_BIN (apt-get install postgresql)"
  [[ $DIR =~ ^[A-Za-z0-9/._+-]+$ ]] || die "$DIR: only letters, digits and / . _ + - please"
  # The socket's path must fit a sockaddr_un (107 bytes), with "/.s.PGSQL.NNNNN".
  [ ${#DIR} -le 90 ] || die "$DIR: too long for the server's socket (90 characters at most)"
  stop_cluster
  mkdir -p "$DIR"
  touch "$DIR/$MARKER"
  local user
  user=$(server_user)
  [ "$(id -u)" -ne 0 ] || chown -R "$user:" "$DIR"
  as "$user" test -w "$DIR" || die "$DIR: $user cannot write there (a parent folder closed to others?)"
  as "$user" "$PG_BIN/initdb" -D "$DIR/data" -U "$SUPERUSER" -E UTF8 --locale=C \
    --auth-local=trust --auth-host=scram-sha-256 > "$DIR/initdb.log" 2>&1 ||
    { cat "$DIR/initdb.log" >&2; die "initdb failed"; }
  write_config
  local port
  port=$(start_server "$user")
  "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$DIR" -p "$port" -U "$SUPERUSER" -d postgres \
    -c "CREATE ROLE $ROLE LOGIN CREATEDB PASSWORD '$PASSWORD'" \
    -c "CREATE DATABASE $DATABASE OWNER $ROLE" > /dev/null
  cat > "$DIR/urls.env" << EOF
ROOM_PG_PORT=$port
ROOM_PG_SUPERUSER_URL=postgresql://$SUPERUSER@:$port/$DATABASE?host=$DIR
ROOM_PG_URL=postgresql://$ROLE:$PASSWORD@127.0.0.1:$port/$DATABASE
EOF
  echo "PostgreSQL on 127.0.0.1:$port and in $DIR, as $user"
}

# Stops the server if one runs (fast, else killed) and removes DIR, if it is one of ours.
stop_cluster() {
  [ -e "$DIR" ] || return 0
  [ -e "$DIR/$MARKER" ] || [ -z "$(ls -A "$DIR")" ] || die "$DIR: not a cluster of this script; left alone"
  if [ -f "$DIR/data/postmaster.pid" ]; then
    local owner pid
    owner=$(stat -c %U "$DIR/data")
    if ! as "$owner" "$PG_BIN/pg_ctl" stop -w -t 10 -m fast -D "$DIR/data" > /dev/null 2>&1; then
      pid=$(head -n 1 "$DIR/data/postmaster.pid" 2> /dev/null || true)
      if [[ $pid =~ ^[0-9]+$ ]] && grep -q postgres "/proc/$pid/comm" 2> /dev/null; then
        kill -KILL "$pid" 2> /dev/null || true
      fi
    fi
  fi
  rm -rf "$DIR"
}

# A server out of reach for a while, as when a laptop leaves the hotel's network: stopped with its
# data kept, then started again on the same port.
pause() {
  [ -e "$DIR/$MARKER" ] || die "$DIR: not a cluster of this script"
  as "$(stat -c %U "$DIR/data")" "$PG_BIN/pg_ctl" stop -w -t 30 -m fast -D "$DIR/data" > /dev/null
}

resume() {
  [ -e "$DIR/$MARKER" ] || die "$DIR: not a cluster of this script"
  local port
  port=$(sed -n 's/^ROOM_PG_PORT=//p' "$DIR/urls.env")
  as "$(stat -c %U "$DIR/data")" "$PG_BIN/pg_ctl" start -w -t 60 -D "$DIR/data" -l "$DIR/server.log" \
    -o "-p $port" > /dev/null
}

[ $# -eq 2 ] || die "usage: pg_cluster.sh start|stop|pause|resume DIR"
DIR=${2%/}
case $DIR in
  /*) ;;
  *) DIR=$(pwd)/$DIR ;;
esac
case $1 in
  start) start ;;
  stop) stop_cluster ;;
  pause) pause ;;
  resume) resume ;;
  *) die "usage: pg_cluster.sh start|stop|pause|resume DIR" ;;
esac
