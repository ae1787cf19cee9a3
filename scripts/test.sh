#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations, and runs every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
scripts/build.sh asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=$(nproc)
echo "== release tests"
ctest --test-dir build --output-on-failure -j "$jobs"
echo "== sanitizer tests"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
# ---- browser build: the page built with Emscripten and played in Debian's Chromium (scripts/web.sh) ----
echo "== browser test"
scripts/web.sh test
# ---- end of browser build ----
# The reference pictures of the release tests (ReferencePictures) and the browser test, to look at.
echo "== reference pictures in build/pictures/: $(cd build/pictures && echo *.png)"
