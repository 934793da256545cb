#!/usr/bin/env bash
# Instructions per frame of the game's physics frame against a bare Box2D step of the same pile
# (copied where it lies, and dropped and fallen as the game's was: see bench_pile.cpp), counted by
# callgrind (a figure a busy machine cannot blur). Needs valgrind and a release build.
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

printf 'instructions per frame over %s frames (callgrind); bare Box2D gets the pile built at rest where\n' "$frames"
printf "the game's pile lay (rest), and the game's drops falling into place (fallen)\n"
printf '  balls  state    game k   rest k   ratio   fallen k   ratio\n'
for balls in 30 60 100; do
  for state in awake asleep; do
    game=$(count "$balls" "$state" game)
    rest=$(count "$balls" "$state" bare)
    fallen=$(count "$balls" "$state" fallen)
    awk -v b="$balls" -v s="$state" -v g="$game" -v r="$rest" -v f="$fallen" -v n="$frames" \
      'BEGIN { printf "  %5d  %-7s %8.0f %8.0f   %5.2f   %8.0f   %5.2f\n", b, s, g / n / 1000, r / n / 1000, g / r, f / n / 1000, g / f }'
  done
done
