#!/usr/bin/env bash
# build.sh [release|asan]: configures and builds into build/ or build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=$(nproc)
case "$kind" in
  release) dir=build; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DHOOPSTACK_SANITIZE=ON -DHOOPSTACK_BUILD_BENCH=OFF) ;;
  *) echo "build.sh: unknown build kind '$kind' (release or asan)" >&2; exit 2 ;;
esac
# Unity sources: eight files compiled as one cut a clean build's time by about 40%.
# Warnings are errors in our own builds (and so in CI); a plain cmake build only warns.
cmake -S . -B "$dir" -G Ninja "${flags[@]}" -DHOOPSTACK_WERROR=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 >/dev/null
cmake --build "$dir" -j "$jobs"
