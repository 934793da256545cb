#!/usr/bin/env bash
# The backend as it faces the internet, on loopback, in one throwaway folder: a certificate
# authority of its own (openssl), nginx in front with TLS (deploy/nginx/sorano.conf.in),
# several sorano-server processes behind it, one PostgreSQL under them.
#
#   stack.sh start DIR [--servers N] [--storage postgres|sqlite] [--owner PID]
#       starts it all; then DIR/url holds the address the game uses (https://127.0.0.1:PORT),
#       DIR/ca.pem the authority to name with --ca-file, DIR/servers/I/{port,pid,server.log}
#       each process. Default: 3 servers on PostgreSQL (sqlite takes one server). With --owner,
#       the stack is stopped when that process ends, however it ends.
#   stack.sh stop DIR
#       stops the servers, nginx and the database, and removes DIR.
#   stack.sh front DIR PORT...
#       only nginx and an authority (DIR/url, DIR/ca.pem), in front of servers already running
#       on those loopback ports; stop it the same way.
#   stack.sh ca DIR
#       only makes an authority and a certificate for localhost and 127.0.0.1 in DIR.
#
# Environment: SORANO_SERVER_BIN (default: build/debug's, else sorano-server on PATH),
# SORANO_STACK_SERVER_ARGS (more arguments for every server), SORANO_STACK_PER_ADDRESS
# (connections per address at the proxy, default 256), SORANO_TEST_POSTGRES_DIR (a running
# cluster of pg_cluster.sh to take a database from instead of starting one).
set -Eeuo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
action=${1:?start, front, stop or ca}
dir=${2:?a folder}
shift 2

# nginx must not run as root: as root, everything nginx reads or writes belongs to this user.
NGINX_USER=nobody

make_ca() {
  local out=$1
  mkdir -p "$out"
  (
    umask 077
    cd "$out"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 7 \
      -subj "/CN=Sorano throwaway authority" -keyout ca.key -out ca.pem \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=localhost" \
      -keyout server.key -out server.csr 2>/dev/null
    printf '%s\n' "subjectAltName=DNS:localhost,IP:127.0.0.1" "basicConstraints=critical,CA:FALSE" \
      "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth" > server.ext
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 7 \
      -extfile server.ext -out server.pem 2>/dev/null
    rm -f server.csr server.ext ca.srl
    chmod 644 ca.pem server.pem
  )
}

free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

server_bin() {
  if [ -n "${SORANO_SERVER_BIN:-}" ]; then
    echo "$SORANO_SERVER_BIN"
  elif [ -x "$root/build/debug/server/sorano-server" ]; then
    echo "$root/build/debug/server/sorano-server"
  else
    command -v sorano-server
  fi
}

# Starts server I on the stack's storage; waits until it listens.
start_server() {
  local i=$1 storage=$2 bin
  bin=$(server_bin)
  local sdir="$dir/servers/$i"
  mkdir -p "$sdir"
  rm -f "$sdir/port"
  # shellcheck disable=SC2086 # the extra arguments are words
  PGPASSWORD="$(cat "$dir/pg-password" 2>/dev/null || true)" setsid "$bin" --address 127.0.0.1 --port 0 \
    --port-file "$sdir/port" --storage "$storage" ${SORANO_STACK_SERVER_ARGS:-} \
    </dev/null >/dev/null 2>"$sdir/server.log" &
  echo $! > "$sdir/pid"
  for _ in $(seq 1 300); do
    if [ -s "$sdir/port" ]; then
      return 0
    fi
    if ! kill -0 "$(cat "$sdir/pid")" 2>/dev/null; then
      echo "stack.sh: server $i exited at start:" >&2
      cat "$sdir/server.log" >&2
      return 1
    fi
    sleep 0.05
  done
  echo "stack.sh: server $i did not come up" >&2
  return 1
}

start_database() {
  if [ -n "${SORANO_TEST_POSTGRES_DIR:-}" ] && [ -s "$SORANO_TEST_POSTGRES_DIR/conninfo" ]; then
    local conninfo name
    conninfo=$(cat "$SORANO_TEST_POSTGRES_DIR/conninfo")
    name="sorano_stack_$$_$RANDOM"
    cp "$SORANO_TEST_POSTGRES_DIR/password" "$dir/pg-password"
    PGPASSWORD=$(cat "$dir/pg-password") psql -q -X -v ON_ERROR_STOP=1 "$conninfo" \
      -c "CREATE DATABASE $name" >/dev/null
    echo "$conninfo" > "$dir/pg-admin"
    echo "$name" > "$dir/pg-database"
    echo "${conninfo/dbname=postgres/dbname=$name}" > "$dir/conninfo"
  else
    mkdir -p "$dir/pg"
    chmod 755 "$dir" "$dir/pg"
    bash "$root/server/tests/pg_cluster.sh" start "$dir/pg/cluster"
    cp "$dir/pg/cluster/password" "$dir/pg-password"
    cp "$dir/pg/cluster/conninfo" "$dir/conninfo"
  fi
}

# Starts nginx in front of the given loopback ports.
start_nginx() {
  local ndir="$dir/nginx" backends="" backend port files
  # Each proxied request takes two connections; the worker may open as many files as allowed.
  files=$(ulimit -Hn)
  if [ "$files" = unlimited ] || [ "$files" -gt 65536 ]; then
    files=65536
  fi
  mkdir -p "$ndir/tmp" "$ndir/tls"
  cp "$dir/ca/server.pem" "$dir/ca/server.key" "$ndir/tls/"
  for backend in "$@"; do
    backends+="    server 127.0.0.1:$backend max_fails=1 fail_timeout=5s;"$'\n'
  done
  for _ in 1 2 3 4 5 6 7 8; do
    port=$(free_port)
    sed -e "s|@LISTEN@|127.0.0.1:$port|" -e "s|@SERVER_NAME@|localhost|" \
      -e "s|@CERTIFICATE@|$ndir/tls/server.pem|" -e "s|@CERTIFICATE_KEY@|$ndir/tls/server.key|" \
      -e "s|@PER_ADDRESS@|${SORANO_STACK_PER_ADDRESS:-256}|" \
      "$root/deploy/nginx/sorano.conf.in" | awk -v b="$backends" '{ if ($0 == "@BACKENDS@") printf "%s", b; else print }' \
      > "$ndir/sorano.conf"
    cat > "$ndir/nginx.conf" <<EOF
# The test stack's nginx: unprivileged, everything in this folder.
worker_processes 1;
worker_rlimit_nofile $files;
pid $ndir/nginx.pid;
error_log $ndir/error.log warn;
events { worker_connections $((files / 2)); }
http {
    access_log $ndir/access.log;
    client_body_temp_path $ndir/tmp/body;
    proxy_temp_path $ndir/tmp/proxy;
    fastcgi_temp_path $ndir/tmp/fastcgi;
    uwsgi_temp_path $ndir/tmp/uwsgi;
    scgi_temp_path $ndir/tmp/scgi;
    include $ndir/sorano.conf;
}
EOF
    local run=()
    if [ "$(id -u)" -eq 0 ]; then
      chmod 755 "$dir"
      chown -R "$NGINX_USER" "$ndir"
      run=(runuser -u "$NGINX_USER" --)
    fi
    if "${run[@]}" nginx -q -p "$ndir" -e "$ndir/error.log" -c "$ndir/nginx.conf" 2>>"$ndir/start.log"; then
      for _ in $(seq 1 100); do
        if [ -s "$ndir/nginx.pid" ] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
          echo "https://127.0.0.1:$port" > "$dir/url"
          return 0
        fi
        sleep 0.05
      done
    fi
    if grep -q "Address already in use" "$ndir/error.log" "$ndir/start.log" 2>/dev/null; then
      : > "$ndir/start.log"
      continue
    fi
    cat "$ndir/start.log" "$ndir/error.log" >&2 2>/dev/null || true
    return 1
  done
  echo "stack.sh: no free port for nginx" >&2
  return 1
}

stop_stack() {
  local i pid
  if [ -s "$dir/nginx/nginx.pid" ]; then
    pid=$(cat "$dir/nginx/nginx.pid")
    kill -QUIT "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  if [ -d "$dir/servers" ]; then
    for i in "$dir"/servers/*; do
      [ -s "$i/pid" ] && kill -TERM "$(cat "$i/pid")" 2>/dev/null || true
    done
    for i in "$dir"/servers/*; do
      [ -s "$i/pid" ] || continue
      pid=$(cat "$i/pid")
      for _ in $(seq 1 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
      kill -KILL "$pid" 2>/dev/null || true
    done
  fi
  if [ -s "$dir/pg-database" ]; then
    PGPASSWORD=$(cat "$dir/pg-password") psql -q -X "$(cat "$dir/pg-admin")" \
      -c "DROP DATABASE IF EXISTS $(cat "$dir/pg-database")" >/dev/null 2>&1 || true
  fi
  if [ -d "$dir/pg/cluster" ]; then
    bash "$root/server/tests/pg_cluster.sh" stop "$dir/pg/cluster"
  fi
  rm -rf "$dir"
}

for tool in openssl nginx; do
  if ! command -v "$tool" >/dev/null && [ ! -x "/usr/sbin/$tool" ]; then
    echo "stack.sh: $tool is not installed (scripts/deps.sh installs it)" >&2
    exit 1
  fi
done
export PATH="$PATH:/usr/sbin"

case "$action" in
ca)
  make_ca "$dir"
  ;;
start)
  servers=3
  storage_kind=postgres
  owner=""
  while [ $# -gt 0 ]; do
    case "$1" in
    --servers) servers=${2:?a number}; shift 2 ;;
    --storage) storage_kind=${2:?postgres or sqlite}; shift 2 ;;
    --owner) owner=${2:?a process id}; shift 2 ;;
    *) echo "stack.sh: unknown option $1" >&2; exit 2 ;;
    esac
  done
  if [ "$storage_kind" = sqlite ] && [ "$servers" -ne 1 ]; then
    echo "stack.sh: SQLite takes one server process" >&2
    exit 2
  fi
  mkdir -p "$dir"
  trap 'echo "stack.sh: start failed; stopping what started" >&2; stop_stack' ERR
  make_ca "$dir/ca"
  cp "$dir/ca/ca.pem" "$dir/ca.pem"
  if [ "$storage_kind" = postgres ]; then
    start_database
    storage="postgres:$(cat "$dir/conninfo")"
  else
    storage="sqlite:$dir/game.db"
  fi
  echo "$storage" > "$dir/storage"
  # The first server makes the tables; the others start on them.
  ports=()
  for i in $(seq 1 "$servers"); do
    start_server "$i" "$storage"
    ports+=("$(cat "$dir/servers/$i/port")")
  done
  start_nginx "${ports[@]}"
  trap - ERR
  if [ -n "$owner" ]; then
    self=$(realpath "$0")
    nohup setsid bash -c "while kill -0 $owner 2>/dev/null; do sleep 1; done; bash '$self' stop '$dir'" \
      >/dev/null 2>&1 &
  fi
  ;;
front)
  # Only nginx with a throwaway authority, in front of servers someone else runs.
  [ $# -gt 0 ] || { echo "stack.sh front DIR PORT...: the servers' ports" >&2; exit 2; }
  mkdir -p "$dir"
  trap 'echo "stack.sh: start failed; stopping what started" >&2; stop_stack' ERR
  make_ca "$dir/ca"
  cp "$dir/ca/ca.pem" "$dir/ca.pem"
  start_nginx "$@"
  trap - ERR
  ;;
stop)
  stop_stack
  ;;
*)
  echo "stack.sh: start, front, stop or ca" >&2
  exit 2
  ;;
esac
