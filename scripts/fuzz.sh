#!/usr/bin/env bash
# fuzz.sh [--merge] [SECONDS] [TARGET...]: builds the fuzz targets with clang, libFuzzer, ASan and
# UBSan into build-fuzz/ and runs each TARGET (default: all) for SECONDS (default 60) on a copy of its
# corpus in fuzz/corpus/, at most FUZZ_JOBS (default 2, at most 4) at once. Prints executions and
# corpus size per target. With --merge, inputs that reach new code are minimised into fuzz/corpus/.
# A crash, leak, sanitizer report or timeout leaves its input in build-fuzz/run/TARGET/ and makes the
# script fail; mend it, then keep the input in fuzz/regressions/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."

merge=0
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
fi
seconds=60
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
all=(save preferences scene anim_controller input_script command_line)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
for t in "${targets[@]}"; do
  [ -d "fuzz/corpus/$t" ] || { echo "fuzz.sh: unknown target '$t' (${all[*]})" >&2; exit 2; }
done
jobs=${FUZZ_JOBS:-2}
[ "$jobs" -gt 4 ] && jobs=4
[ "$jobs" -lt 1 ] && jobs=1

scripts/install-deps.sh fuzz

dir=build-fuzz
# -O1 without NDEBUG: quick enough, and the code's own assertions stay in.
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DHOOPSTACK_FUZZ=ON -DHOOPSTACK_BUILD_TESTS=OFF \
  -DHOOPSTACK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build "$dir" -j "$(nproc)" --target "${build_targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local t=$1 work="$dir/run/$1"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp fuzz/corpus/"$t"/* "$work/corpus/"
  [ -d "fuzz/regressions/$t" ] && cp fuzz/regressions/"$t"/* "$work/corpus/" 2>/dev/null || true
  local dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
  local status=0 start=$SECONDS
  # -max_len: the deep-nesting regressions are large; mutating inputs that long would slow every target.
  "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -max_len=16384 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$work/" "$work/corpus" >"$work/log.txt" 2>&1 || status=$?
  echo "$status" >"$work/status"
  echo $((SECONDS - start)) >"$work/seconds"
}

running=0
for t in "${targets[@]}"; do
  echo "fuzzing $t for ${seconds}s"
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
printf '%-16s %12s %8s %10s %8s  %s\n' target executions inputs bytes seconds result
for t in "${targets[@]}"; do
  work="$dir/run/$t"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -1)
  files=$(find "$work/corpus" -type f | wc -l)
  bytes=$(du -sb "$work/corpus" | cut -f1)
  artifacts=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' -o -name 'slow-unit-*' \) | sort)
  result=ok
  if [ "$(cat "$work/status")" != 0 ] || [ -n "$artifacts" ]; then
    result="FAILED: see $work/log.txt ${artifacts//$'\n'/ }"
    failed=1
  fi
  printf '%-16s %12s %8s %10s %8s  %s\n' "$t" "${execs:-?}" "$files" "$bytes" "$(cat "$work/seconds")" "$result"
  if [ "$merge" = 1 ] && [ "$result" = ok ]; then
    before=$(find "fuzz/corpus/$t" -type f | wc -l)
    # Edges only (no hit counts): the kept corpus stays small, a few hundred inputs at most.
    "$dir/fuzz/fuzz_$t" -merge=1 -use_counters=0 "fuzz/corpus/$t" "$work/corpus" >"$work/merge.txt" 2>&1
    echo "  merged into fuzz/corpus/$t: $before -> $(find "fuzz/corpus/$t" -type f | wc -l) files"
  fi
done
exit "$failed"
