#!/usr/bin/env bash
# Builds the game (Release) and starts it. Extra arguments go to the game.
# When the game's server address (--server URL, else $SORANO_SERVER, else http://127.0.0.1:8787)
# is on this machine and nothing answers there, a local sorano-server is started for the session
# (boards and player data kept in the per-user data folder) and stopped when the game exits.
#
# --web [PORT] builds the browser's game (scripts/web.sh) and serves it with its boards from a
# local sorano-server on this machine (default port 8787) until Ctrl+C, printing the address to
# open; a phone on the same network opens it with --address 0.0.0.0 passed after the port.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--web" ]; then
  shift
  port=8787
  if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    port=$1
    shift
  fi
  bash "$root/scripts/web.sh"
  cmake --build "$root/build/release" -j"$(nproc)" --target sorano-server
  data="${XDG_DATA_HOME:-$HOME/.local/share}/sorano/server"
  mkdir -p "$data"
  echo "Open http://127.0.0.1:$port/play/ in a browser (Ctrl+C stops the server)."
  exec "$root/build/release/server/sorano-server" --port "$port" --storage "sqlite:$data/sorano-server.db" \
    --web-dir "$root/build/web" "$@"
fi
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target sorano

url="${SORANO_SERVER:-http://127.0.0.1:8787}"
offline=0
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  case "${args[i]}" in
    --server) url="${args[i + 1]:-}" ;;
    --offline) offline=1 ;;
  esac
done

# True when a sorano-server answers its health check at host $1, port $2.
answers() {
  (
    exec 3<>"/dev/tcp/$1/$2" || exit 1
    printf 'GET /v1/health HTTP/1.0\r\nHost: %s\r\n\r\n' "$1" >&3
    IFS= read -r -t 2 line <&3 || exit 1
    [[ $line == *" 200"* ]]
  ) 2>/dev/null
}

server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}

if [ "$offline" = 0 ] && [[ $url =~ ^http://(127\.[0-9.]+|localhost|\[::1\])(:([0-9]+))?/?$ ]]; then
  host="${BASH_REMATCH[1]}"
  port="${BASH_REMATCH[3]:-80}"
  host="${host#[}"
  host="${host%]}"
  if ! answers "$host" "$port"; then
    cmake --build "$root/build/release" -j"$(nproc)" --target sorano-server || true
    server_bin=$(find "$root/build/release" -name sorano-server -type f -perm -u+x | head -n 1 || true)
    data="${XDG_DATA_HOME:-$HOME/.local/share}/sorano/server"
    mkdir -p "$data"
  fi
  if ! answers "$host" "$port" && [ -n "${server_bin:-}" ]; then
    # The game just built plays the replays of top floors (the server's proofs).
    "$server_bin" --address "$host" --port "$port" --storage "sqlite:$data/sorano-server.db" \
      --verifier "$root/build/release/sorano" 2>>"$data/sorano-server.log" &
    server_pid=$!
    trap stop_server EXIT
    for _ in $(seq 100); do
      answers "$host" "$port" && break
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.05
    done
    if answers "$host" "$port"; then
      echo "Started a local sorano-server at $url (log: $data/sorano-server.log); it stops with the game."
    else
      echo "Could not start a local sorano-server at $url (see $data/sorano-server.log); playing without it." >&2
    fi
  elif ! answers "$host" "$port"; then
    echo "No sorano-server was built; playing without the online features." >&2
  fi
fi

status=0
"$root/build/release/sorano" "$@" || status=$?
exit "$status"
