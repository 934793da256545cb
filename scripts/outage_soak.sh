#!/usr/bin/env bash
# The bot plays through server outages: it plays RUNS runs (default 100) against a sorano-server
# on a free loopback port that is killed (SIGKILL) and started again every few seconds. It checks
# that every run finishes and the game exits 0, that the game's threads and open files stay flat
# (sampled while it plays, printed), and that every post the game saw accepted is on its board.
#
#   bash scripts/outage_soak.sh [BUILD_DIR] [RUNS] [SECONDS_UP] [SECONDS_DOWN]
#
# BUILD_DIR (default build/release) holds sorano and server/sorano-server. Exit 0 when every check
# holds; the figures are printed either way.
set -euo pipefail

build=${1:-build/release}
runs=${2:-100}
up=${3:-3}
down=${4:-2}
game="$build/sorano"
server="$build/server/sorano-server"
for program in "$game" "$server"; do
  [[ -x "$program" ]] || { echo "outage soak: $program is missing (build it first)" >&2; exit 2; }
done
game=$(realpath "$game")
server=$(realpath "$server")

work=$(mktemp -d)
server_pid=""
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n "$server_pid" ]] && kill -9 "$server_pid" 2>/dev/null || true
  [[ -n "${cycler_pid:-}" ]] && kill "$cycler_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
url="http://127.0.0.1:$port"
mkdir -p "$work/server" "$work/game"

start_server() {
  (cd "$work/server" && exec "$server" --port "$port" --storage "sqlite:$work/server/boards.db" --rate 0 \
      >>"$work/server/log" 2>&1) &
  server_pid=$!
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.05
  done
  echo "outage soak: the server did not come up" >&2
  return 1
}

start_server
# Killed and started again for as long as the game plays; its pid is kept in a file, as the
# cycle runs in a subshell of its own.
echo "$server_pid" >"$work/server/pid"
(
  cycles=0
  while true; do
    sleep "$up"
    kill -9 "$(cat "$work/server/pid")" 2>/dev/null || true
    wait "$(cat "$work/server/pid")" 2>/dev/null || true
    sleep "$down"
    start_server || exit 1
    echo "$server_pid" >"$work/server/pid"
    cycles=$((cycles + 1))
    echo "$cycles" >"$work/server/cycles"
  done
) &
cycler_pid=$!

started=$(date +%s)
"$game" --headless --quiet --selfplay --runs "$runs" --seed 1 --ads ready --server "$url" \
  --data-dir "$work/game" >"$work/game/report" 2>"$work/game/stderr" &
game_pid=$!

# Threads and open files of the game, every second while it plays.
samples="$work/samples"
: >"$samples"
while kill -0 "$game_pid" 2>/dev/null; do
  threads=$(awk '/^Threads:/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null || true)
  files=$(ls "/proc/$game_pid/fd" 2>/dev/null | wc -l || true)
  played=$(grep -c '^run ' "$work/game/report" || true)
  if [[ -n "$threads" ]]; then
    echo "$(($(date +%s) - started)) $played $threads $files" >>"$samples"
  fi
  sleep 1
done
set +e
wait "$game_pid"
game_status=$?
set -e
game_pid=""
kill "$cycler_pid" 2>/dev/null || true
wait "$cycler_pid" 2>/dev/null || true
cycler_pid=""
kill -9 "$(cat "$work/server/pid")" 2>/dev/null || true
wait "$(cat "$work/server/pid")" 2>/dev/null || true

failed=0
finished=$(grep -c '^run ' "$work/game/report" || true)
cycles=$(cat "$work/server/cycles" 2>/dev/null || echo 0)
echo "outage soak: $finished of $runs runs finished in $(($(date +%s) - started)) s, exit $game_status," \
  "the server killed and restarted $cycles times"
if [[ "$game_status" != 0 || "$finished" != "$runs" ]]; then
  echo "outage soak: FAILED: the game did not play every run" >&2
  tail -20 "$work/game/stderr" >&2
  failed=1
fi
echo "outage soak: warnings logged: $(grep -c '^\[WARN\]' "$work/game/stderr" || true)," \
  "errors: $(grep -c '^\[ERROR\]' "$work/game/stderr" || true)"

# Flat: from the end of the first run on, the highest count seen in the second half of the play
# is no higher than the highest of the first half (open files: give or take the two connections a
# request in flight may hold at the moment of a sample).
echo "outage soak: seconds, runs done, threads, open files:"
awk '{ printf "  %5d s  %3d runs  %3d threads  %3d files\n", $1, $2, $3, $4 }' "$samples" | awk 'NR % 20 == 1'
if ! awk '$2 >= 1 { rows[n++] = $0 }
  END {
    if (n < 4) { print "outage soak: too few samples to judge"; exit 0 }
    for (i = 0; i < n; i++) {
      split(rows[i], f, " ")
      if (i < n / 2) { if (f[3] > t1) t1 = f[3]; if (f[4] > o1) o1 = f[4] }
      else { if (f[3] > t2) t2 = f[3]; if (f[4] > o2) o2 = f[4] }
    }
    printf "outage soak: highest threads %d then %d, highest open files %d then %d\n", t1, t2, o1, o2
    exit (t2 > t1 || o2 > o1 + 2) ? 1 : 0
  }' "$samples"; then
  echo "outage soak: FAILED: threads or open files grew" >&2
  failed=1
fi

# Every post the game recorded as accepted (its save's posted floors) is on its board.
start_server
if ! python3 - "$work/game/sorano.db" "$url" "$runs" <<'EOF'; then
import json, sqlite3, sys, urllib.request

save, url = sys.argv[1], sys.argv[2]
db = sqlite3.connect(save)
custom_id, secret = db.execute("select f10, f18 from t0").fetchone()
posted = db.execute("select f0, f1 from t3 order by f0").fetchall()

def call(method, path, body=None, token=None):
    request = urllib.request.Request(url + path, method=method,
                                     data=None if body is None else json.dumps(body).encode())
    request.add_header("Content-Type", "application/json")
    if token:
        request.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.load(answer)

token = call("POST", "/v1/login", {"custom_id": custom_id, "secret": secret, "create": False,
                                   "keeps_secret": True})["token"]
missing = 0
for date, floor in posted:
    entries = call("GET", "/v1/boards/Ranking_%d/around" % date, token=token)["entries"]
    value = entries[0]["value"] if entries else 0
    ok = value >= floor
    missing += 0 if ok else 1
    print("outage soak: board Ranking_%d: posted %d, on the board %d%s" % (date, floor, value, "" if ok else "  MISSING"))
if not posted:
    # A few runs may all post while the server is down; a hundred cannot.
    print("outage soak: no post was accepted")
    sys.exit(1 if int(sys.argv[3]) >= 20 else 0)
sys.exit(1 if missing else 0)
EOF
  echo "outage soak: FAILED: a post the game saw accepted is not on its board" >&2
  failed=1
fi
[[ "$failed" == 0 ]] && echo "outage soak: passed"
exit "$failed"
