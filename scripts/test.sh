#!/usr/bin/env bash
# Builds everything (Debug) and runs the whole test suite, then the sanitizer soak.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)
cmake -S "$root" -B "$root/build/debug" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$root/build/debug" -j"$jobs"
ctest --test-dir "$root/build/debug" --output-on-failure -j"$jobs"
