#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests of the code database: initdb into a fresh folder below /tmp, the
# server listening on a Unix socket in that folder only (no TCP), password authentication for the one user
# "quillon" whose password is generated and kept in the folder. The server refuses to run as root, so as root it
# runs as the unprivileged user "nobody"; as anybody else, as that user.
#   pg-throwaway.sh start STATE      new cluster; STATE (a file) then holds the cluster's folder
#   pg-throwaway.sh stop STATE       stop the server, remove the folder and STATE
#   pg-throwaway.sh server-stop STATE | server-start STATE   stop / start the server only, the data kept
# The client reaches it as  postgresql://quillon@/postgres?host=FOLDER  with the password of FOLDER/password.
set -euo pipefail

action=${1:-}
state=${2:-}
if [ -z "$state" ]; then echo "usage: $0 start|stop|server-stop|server-start STATE" >&2; exit 2; fi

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

start_server() {
  local dir=$1
  # Small and durable: a few megabytes of shared memory, every commit flushed.
  pg_ctl "$dir" -w -t 60 -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c shared_buffers=8MB \
-c max_connections=60 -c fsync=on -c synchronous_commit=on -c dynamic_shared_memory_type=posix" start >/dev/null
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
    start_server "$dir" || { cat "$dir/server.log" >&2; rm -rf "$dir"; exit 1; }
    echo "$dir" > "$state"
    echo "PostgreSQL on postgresql://quillon@/postgres?host=$dir"
    ;;
  stop)
    [ -f "$state" ] || exit 0
    dir=$(cat "$state")
    pg_ctl "$dir" -w -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$dir" "$state"
    ;;
  server-stop)
    dir=$(cat "$state")
    pg_ctl "$dir" -w -m fast stop >/dev/null
    ;;
  server-start)
    dir=$(cat "$state")
    start_server "$dir"
    ;;
  *)
    echo "usage: $0 start|stop|server-stop|server-start STATE" >&2
    exit 2
    ;;
esac
