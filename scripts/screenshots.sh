#!/usr/bin/env bash
# Captures the game's screens in a real window under a virtual X server, at every window size a
# reviewer should see (portrait phones, a tall phone, a small one, a wide desktop window), into
# docs/screens/, and writes the README's table of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j4 --target look_screens content
out="$root/docs/screens"
rm -rf "$out"
mkdir -p "$out"
sizes=(540x960 720x1280 360x640 1280x720)
for size in "${sizes[@]}"; do
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-noreset -screen 0 1400x1400x24" \
    "$root/build/release/bench/look_screens" "$out" "${size%x*}" "${size#*x}"
done
{
  echo "| window | title | busy field | mid boss warning | big boss cut-in | ball in hand at its reach, locked balls | pause |"
  echo "| --- | --- | --- | --- | --- | --- | --- |"
  for size in "${sizes[@]}"; do
    row="| $size"
    for scene in title play warning boss reach pause; do
      row="$row | ![$size $scene](docs/screens/$size-$scene.png)"
    done
    echo "$row |"
  done
} >"$out/table.md"
# The README's table, between its two markers.
awk -v table="$out/table.md" '
  /<!-- screens:/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
  /<!-- \/screens -->/ { skip = 0 }
  !skip { print }' "$root/README.md" >"$root/README.md.new"
mv "$root/README.md.new" "$root/README.md"
echo "wrote $out and the README's table"
