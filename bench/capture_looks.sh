#!/bin/bash
# Captures what the software renderer draws of the game into OUT_DIR: headless --capture shots of
# two seeded self-play sessions at several frames (a 1080x1920 one too) and every look program's
# pictures in a window forced onto the software renderer. Run it with the build before a change
# to drawing and with the one after, then compare the two folders:
#   bash bench/capture_looks.sh build/release /tmp/before   (… and /tmp/after)
#   build/release/bench/compare_captures /tmp/before /tmp/after
# Takes a few minutes (the look programs play in real time under a virtual X server).
set -u
B=$1
O=$2
mkdir -p "$O"
D=$(mktemp -d)
for s in 1 7; do for f in 200 700 1400 2100 2800 3500; do
  "$B"/sorano --headless --quiet --selfplay --seed $s --frames $f --data-dir "$D"/h$s$f --capture "$O"/headless_s${s}_f$f.png >/dev/null 2>&1
done; done
"$B"/sorano --headless --quiet --selfplay --seed 1 --frames 1400 --size 1080x1920 --data-dir "$D"/big --capture "$O"/headless_big.png >/dev/null 2>&1
export SDL_RENDER_DRIVER=software
xvfb-run -a -s "-screen 0 600x1000x24" "$B"/bench/look_stages "$O"/stage_ 1 6 11 16 21 >/dev/null 2>&1
xvfb-run -a -s "-screen 0 600x1000x24" "$B"/bench/look_windows "$O"/windows >/dev/null 2>&1
xvfb-run -a -s "-screen 0 600x1000x24" "$B"/bench/look_menus "$O"/menus >/dev/null 2>&1
xvfb-run -a -s "-screen 0 600x1000x24" "$B"/bench/look_ads "$O"/ads >/dev/null 2>&1
xvfb-run -a -s "-screen 0 600x1000x24" "$B"/bench/look_text "$O"/text.png >/dev/null 2>&1
xvfb-run -a -s "-screen 0 1400x1400x24" "$B"/bench/look_screens "$O"/screens 540 960 >/dev/null 2>&1
rm -rf "$D"
find "$O" -name "*.png" | wc -l
