#!/usr/bin/env bash
# pin-trace.sh [PROGRAM]: plays one level by the computer player (fixed seed and skill, headless, the
# repository's content, a fresh data folder) and writes the SHA-256 of its trace to
# tests/e2e/pinned_trace.sha256. PROGRAM defaults to build/app/hoopstack, brought up to date first.
# Run it when a change alters the game's behaviour on purpose, and say why in the commit.
#
# pin-trace.sh --check PROGRAM: the test command's pinned_trace test; fails when the trace's hash is not
# the pinned one. Exit 77 (skipped) for a build with analytics keys: the pin is of a build without them,
# whose analytics calls and warnings differ.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
pin=tests/e2e/pinned_trace.sha256
run=(--headless --autoplay --skill 0.7 --seed 7 --levels 1)

check=false
if [[ ${1:-} == --check ]]; then
  check=true
  shift
  [[ $# == 1 ]] || { echo "usage: scripts/pin-trace.sh --check PROGRAM" >&2; exit 2; }
fi
[[ $# -le 1 ]] || { echo "usage: scripts/pin-trace.sh [PROGRAM] | --check PROGRAM" >&2; exit 2; }
if [[ $# == 1 ]]; then
  program=$1
else
  [[ -f build/CMakeCache.txt ]] || scripts/build.sh release
  cmake --build build --target hoopstack >/dev/null
  program=build/app/hoopstack
fi
[[ -x $program ]] || { echo "pin-trace.sh: no program at $program" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/hoopstack-pin-XXXXXX")
keep=false
trap '$keep || rm -rf "$work"' EXIT

# Nothing from the caller's environment may reach the run: no display, no other data or content folder.
if ! env -u DISPLAY -u WAYLAND_DISPLAY -u HOOPSTACK_DATA_DIR -u HOOPSTACK_SAVE_PASSPHRASE \
    HOOPSTACK_CONTENT_DIR="$repo/content" \
    "$program" "${run[@]}" --data-dir "$work/data" --trace "$work/trace.jsonl" >"$work/out" 2>"$work/err"; then
  echo "pin-trace.sh: the pinned run failed: $program ${run[*]}" >&2
  cat "$work/out" "$work/err" >&2
  exit 1
fi
hash=$(sha256sum "$work/trace.jsonl" | cut -d' ' -f1)
level=$(grep '^level ' "$work/out" || true)

if ! $check; then
  {
    echo "# SHA-256 of the trace of: hoopstack ${run[*]} (fresh data folder, content/)."
    echo "# Written by scripts/pin-trace.sh; the pinned_trace test compares against it."
    echo "# $level"
    echo "$hash"
  } >"$pin"
  echo "pin-trace.sh: pinned $hash ($(wc -l <"$work/trace.jsonl") trace lines) in $pin"
  echo "  $level"
  exit 0
fi

if grep -q '"event":"analytics".*"active":true' "$work/trace.jsonl"; then
  echo "pin-trace.sh: skipped: this build has analytics keys, and the pinned trace is of a build without them"
  exit 77
fi
expected=$(grep -v '^#' "$pin" | head -n1 || true)
if [[ $hash == "$expected" ]]; then
  echo "pin-trace.sh: the trace matches the pin ($hash)"
  exit 0
fi
keep=true
cat >&2 <<EOF
pin-trace.sh: the trace of one autoplayed level has changed.
  run:      hoopstack ${run[*]}
  pinned:   ${expected:-none} ($(grep '^# level ' "$pin" | cut -c3- || true))
  now:      $hash ($level)
  trace:    $work/trace.jsonl
If the change is meant, pin the new trace with scripts/pin-trace.sh and commit $pin
with a message that says why the game now plays differently.
EOF
exit 1
