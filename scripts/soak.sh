#!/usr/bin/env bash
# soak.sh [LEVELS]: builds the sanitizer configuration and plays LEVELS levels in a row (1000 unless
# given) in the soak test. Any sanitizer report, a pool larger than after the warm-up or memory growth
# fails it. HOOPSTACK_SOAK_SEED picks another run.
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-1000}
if [[ ! $levels =~ ^[1-9][0-9]*$ ]]; then
  echo "soak.sh: LEVELS must be a positive whole number, not '$levels'" >&2
  exit 2
fi
scripts/build.sh asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export HOOPSTACK_SOAK_LEVELS=$levels
exec build-asan/tests/test_soak --gtest_brief=1
