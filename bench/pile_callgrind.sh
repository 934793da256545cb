#!/usr/bin/env bash
# Instructions per frame of the game's physics frame against a bare Box2D step of the same pile,
# counted by callgrind (a figure a busy machine cannot blur). Needs valgrind and a release build.
#
#   bash bench/pile_callgrind.sh [build/release] [frames]
set -euo pipefail
build="${1:-build/release}"
frames="${2:-1200}"
bench="$build/bench/bench_pile"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

count() { # balls state side
  if ! valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/cg" "$bench" "$1" "$2" "$3" "$frames" \
    >"$out/log" 2>&1; then
    echo "pile_callgrind: $1 $2 $3 failed:" >&2
    tail -5 "$out/log" >&2
    exit 1
  fi
  # awk reads to the end: leaving early would end callgrind_annotate with SIGPIPE, which
  # pipefail turns into a failed script.
  callgrind_annotate "$out/cg" 2>/dev/null | awk '/PROGRAM TOTALS/ && !done { gsub(",", "", $1); print $1; done = 1 }'
}

printf 'instructions per frame over %s frames (callgrind)\n' "$frames"
printf '  balls  state    game k   bare k   ratio\n'
for balls in 30 60 100; do
  for state in awake asleep; do
    game=$(count "$balls" "$state" game)
    bare=$(count "$balls" "$state" bare)
    awk -v b="$balls" -v s="$state" -v g="$game" -v r="$bare" -v f="$frames" \
      'BEGIN { printf "  %5d  %-7s %8.0f %8.0f   %5.2f\n", b, s, g / f / 1000, r / f / 1000, g / r }'
  done
done
