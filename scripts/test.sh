#!/usr/bin/env bash
# Builds everything (Debug) and runs the whole test suite, then builds again with the address and
# undefined-behaviour sanitizers (reusing the generated assets) and runs the tests and the
# self-play soak there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)

cmake -S "$root" -B "$root/build/debug" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$root/build/debug" -j"$jobs"
ctest --test-dir "$root/build/debug" --output-on-failure -j"$jobs"

cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Asan -DSORANO_CONTENT=OFF \
  -DSORANO_ASSET_DIR="$root/build/debug/assets" >/dev/null
cmake --build "$root/build/asan" -j"$jobs"
rm -rf "$root/build/asan/soak-data"
ctest --test-dir "$root/build/asan" --output-on-failure -j"$jobs"
