#!/usr/bin/env bash
# bench.sh [--build-dir DIR] [--jobs N] [BENCHMARK OPTIONS...]
#
# Builds the benchmark programs in the release configuration (build/ unless --build-dir says otherwise)
# and runs every one of them in turn, the renderer's under Xvfb, printing each program's figures and a
# line about the machine first. Options after ours go to every program (e.g. --benchmark_filter=Save,
# --benchmark_repetitions=3). Each program's figures are also kept as JSON in DIR/bench-results/.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) dir=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) break ;;
  esac
done

# The same configuration as `scripts/build.sh release`, so that build/ is not configured anew.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOOPSTACK_WERROR=ON -DHOOPSTACK_BUILD_BENCH=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target bench/all

results="$dir/bench-results"
mkdir -p "$results"

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "== $(date -u +%Y-%m-%dT%H:%MZ) on ${cpu:-unknown CPU}, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

status=0
for program in "$dir"/bench/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  echo
  echo "== $name"
  run=("$program" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@")
  case "$name" in
    # The render tests' screen: Xvfb's default 8-bit one has no visual for a GL context. Mesa's software
    # renderer gets two threads, as on a two-core machine, unless LP_NUM_THREADS says otherwise.
    *render*)
      if ! command -v xvfb-run >/dev/null; then
        echo "skipped: no xvfb-run (install xvfb)"
        continue
      fi
      run=(env LP_NUM_THREADS="${LP_NUM_THREADS:-2}" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${run[@]}") ;;
  esac
  "${run[@]}" || status=1
done
exit $status
