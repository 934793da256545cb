#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server's tests and benchmark, in a folder of its own,
# run by a user that is not root (the "postgres" user when started as root).
#   pg_cluster.sh start DIR [PID]
#                             creates and starts it; writes DIR/conninfo (libpq settings without
#                             the password) and DIR/password. With PID, the cluster is also
#                             stopped and removed when that process ends, however it ends.
#   pg_cluster.sh stop DIR    stops it and removes DIR
set -euo pipefail
action=${1:?start or stop}
dir=${2:?a folder}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "pg_cluster.sh: PostgreSQL is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$action" in
start)
  mkdir -p "$dir"
  data="$dir/data"
  umask 077
  head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$dir/password"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R postgres "$dir"
  fi
  as_owner "$bindir/initdb" -D "$data" -U sorano -A scram-sha-256 --pwfile="$dir/password" \
    --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 30000))
    if as_owner "$bindir/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 \
         -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=200 -c fsync=off" start >/dev/null; then
      echo "host=127.0.0.1 port=$port user=sorano dbname=postgres" > "$dir/conninfo"
      if [ -n "${3:-}" ]; then
        owner=$3
        self=$(realpath "$0")
        nohup bash -c "while kill -0 $owner 2>/dev/null; do sleep 1; done; bash '$self' stop '$dir'" \
          >/dev/null 2>&1 &
      fi
      exit 0
    fi
  done
  cat "$dir/server.log" >&2
  exit 1
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "pg_cluster.sh: start or stop" >&2
  exit 2
  ;;
esac
