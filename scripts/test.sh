#!/usr/bin/env bash
# Builds everything (Debug), then the browser's game from its generated assets (scripts/web.sh),
# and runs the whole test suite, the browser's tests in headless Chromium among them; then builds
# again with the address and undefined-behaviour sanitizers (reusing the generated assets) and
# runs the tests and the self-play soak there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)

cmake -S "$root" -B "$root/build/debug" -DCMAKE_BUILD_TYPE=Debug -DSORANO_WEB_BUILD="$root/build/web" >/dev/null
cmake --build "$root/build/debug" -j"$jobs"
# The browser's game, from the assets just generated: its tests run in the debug build's suite.
SORANO_WEB_ASSETS="$root/build/debug/assets" bash "$root/scripts/web.sh"
ctest --test-dir "$root/build/debug" --output-on-failure -j"$jobs"

cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Asan -DSORANO_CONTENT=OFF \
  -DSORANO_ASSET_DIR="$root/build/debug/assets" >/dev/null
cmake --build "$root/build/asan" -j"$jobs"
rm -rf "$root/build/asan/soak-data"
ctest --test-dir "$root/build/asan" --output-on-failure -j"$jobs"
