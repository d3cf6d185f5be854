#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests of the code database: initdb into a fresh folder below /tmp, the
# server listening on a Unix socket in that folder, password authentication (scram-sha-256) for the one user
# "quillon" whose password is generated and kept in the folder. Asked with --tcp, the server also listens on
# 127.0.0.1 at a free port it picks, for clients that have no Unix socket (the Windows programs under wine): only
# "quillon" from 127.0.0.1 with its password gets in, no other address is listened on. The server refuses to run as
# root, so as root it runs as the unprivileged user "nobody"; as anybody else, as that user.
#   pg-throwaway.sh start STATE [--tcp]   new cluster; STATE (a file) then holds the cluster's folder (line 1), the
#                                         server's port (line 2) and, with --tcp, 127.0.0.1 (line 3)
#   pg-throwaway.sh stop STATE       stop the server, remove the folder and STATE
#   pg-throwaway.sh server-stop STATE | server-start STATE   stop / start the server only, the data and port kept
# The client reaches it as  postgresql://quillon@/postgres?host=FOLDER&port=PORT  with the password of
# FOLDER/password; with --tcp also as  postgresql://quillon@127.0.0.1:PORT/postgres.
set -euo pipefail

action=${1:-}
state=${2:-}
tcp=false
[ "${3:-}" = --tcp ] && tcp=true
if [ -z "$state" ] || { [ -n "${3:-}" ] && [ "$tcp" = false ]; }; then
  echo "usage: $0 start STATE [--tcp] | stop|server-stop|server-start STATE" >&2
  exit 2
fi

bin=${QUILLON_PG_BIN:-}
if [ -z "$bin" ]; then
  for candidate in /usr/lib/postgresql/*/bin; do [ -x "$candidate/initdb" ] && bin=$candidate; done
fi
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "$0: no PostgreSQL server found (Debian package postgresql; or set QUILLON_PG_BIN)" >&2
  exit 1
fi

as_owner=()
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  owner=nobody
  as_owner=(runuser -u "$owner" --)
fi

pg_ctl() {
  local dir=$1; shift
  (cd "$dir" && "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" "$@")
}

# The server of the cluster in folder $1, on the port and addresses its files "port" and "listen" name.
start_server() {
  local dir=$1 port listen
  port=$(cat "$dir/port")
  listen=$(cat "$dir/listen")
  # Small and durable: a few megabytes of shared memory, every commit flushed.
  pg_ctl "$dir" -w -t 60 -o "-c listen_addresses='$listen' -c port=$port -c unix_socket_directories='$dir' \
-c shared_buffers=8MB -c max_connections=60 -c fsync=on -c synchronous_commit=on \
-c dynamic_shared_memory_type=posix" start >/dev/null
}

# True when something on this host already accepts connections at TCP port $1.
port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Starts the server of folder $1 for the first time. Over TCP a port is picked at random among the unprivileged ones
# and picked again when another program took it first (the server then fails to bind and says so in its log).
first_start() {
  local dir=$1 attempt logged
  if [ "$tcp" = false ]; then
    echo 5432 > "$dir/port"
    : > "$dir/listen"
    start_server "$dir"
    return
  fi
  echo 127.0.0.1 > "$dir/listen"
  for attempt in $(seq 1 20); do
    echo $((20000 + RANDOM % 40000)) > "$dir/port"
    port_taken "$(cat "$dir/port")" && continue
    logged=$(stat -c %s "$dir/server.log" 2>/dev/null || echo 0)
    start_server "$dir" && return 0
    tail -c +"$((logged + 1))" "$dir/server.log" | grep -q 'could not bind\|could not create any TCP/IP sockets' ||
      return 1
  done
  return 1
}

case "$action" in
  start)
    # A cluster left by a run that was killed goes first.
    if [ -f "$state" ]; then "$0" stop "$state"; fi
    dir=$(mktemp -d /tmp/quillon-pg.XXXXXX)
    chmod 755 "$dir"
    head -c 18 /dev/urandom | base64 | tr -d '/+=' > "$dir/password"
    chmod 644 "$dir/password"
    [ "$owner" = "$(id -un)" ] || chown "$owner" "$dir"
    (cd "$dir" && "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U quillon --pwfile="$dir/password" \
        --auth-local=scram-sha-256 --auth-host=reject -E UTF8 --no-locale --no-sync >"$dir/initdb.log" 2>&1) || {
      cat "$dir/initdb.log" >&2; rm -rf "$dir"; exit 1; }
    if [ "$tcp" = true ]; then
      # The first matching line decides: "quillon" from 127.0.0.1 with its password, ahead of initdb's lines that
      # reject every other host connection.
      hba=$dir/data/pg_hba.conf
      { echo "host all quillon 127.0.0.1/32 scram-sha-256"; cat "$hba"; } > "$hba.new"
      cat "$hba.new" > "$hba" && rm -f "$hba.new"
    fi
    first_start "$dir" || { cat "$dir/server.log" >&2; rm -rf "$dir"; exit 1; }
    { echo "$dir"; cat "$dir/port"; cat "$dir/listen"; } > "$state"
    port=$(cat "$dir/port")
    echo "PostgreSQL on postgresql://quillon@/postgres?host=$dir&port=$port"
    [ "$tcp" = false ] || echo "PostgreSQL on postgresql://quillon@127.0.0.1:$port/postgres"
    ;;
  stop)
    [ -f "$state" ] || exit 0
    dir=$(head -n 1 "$state")
    pg_ctl "$dir" -w -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$dir" "$state"
    ;;
  server-stop)
    dir=$(head -n 1 "$state")
    pg_ctl "$dir" -w -m fast stop >/dev/null
    ;;
  server-start)
    dir=$(head -n 1 "$state")
    start_server "$dir"
    ;;
  *)
    echo "usage: $0 start STATE [--tcp] | stop|server-stop|server-start STATE" >&2
    exit 2
    ;;
esac
